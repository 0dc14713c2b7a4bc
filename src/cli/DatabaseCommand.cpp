#include "DatabaseCommand.h"

#include "BackupSettings.h"
#include "Connection.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "InstallationConfig.h"
#include "LocalDatabase.h"
#include "TGlobalData.h"

#include <QCommandLineParser>

namespace ovra::cli {

namespace {
constexpr int kCorrupt = 11; // the engine's result code for a damaged file

QString &defaultDatabase()
{
    static QString path;
    return path;
}
} // namespace

void DatabaseCommand::setDefaultDatabase(const QString &path) { defaultDatabase() = path; }

QCommandLineOption DatabaseCommand::databaseOption()
{
    return {QStringLiteral("database"), QStringLiteral("本地数据库文件（默认为程序旁的 ovra2019.mdb；安装的程序用用户数据文件夹中的 ovra/ovra2019.mdb）。"), QStringLiteral("文件")};
}

QList<QCommandLineOption> DatabaseCommand::options() const { return QList<QCommandLineOption>{databaseOption()} + commandOptions(); }

int DatabaseCommand::execute(QCommandLineParser &parser)
{
    QString path = parser.value(QStringLiteral("database"));
    if (path.isEmpty())
        path = defaultDatabase();
    m_password = shell::InstallationConfig::current().databasePassword();
    std::unique_ptr<db::Connection> database;
    try {
        if (path.isEmpty())
            path = shell::TGlobalData::defaultDatabasePath();
        if (!changesNothing(parser))
            database = db::LocalDatabase::open(path, m_password);
        else if (writesBeside())
            database = db::LocalDatabase::openAsItIs(path, m_password);
        else
            database = db::LocalDatabase::openReadOnly(path, m_password);
    } catch (const db::DbError &e) {
        if ((e.code() & 0xff) == kCorrupt) {
            if (const int status = executeOnDamaged(parser, path); status >= 0)
                return status;
        }
        printError(QStringLiteral("无法打开数据库 %1：\n%2").arg(path, db::EngineErrorText::withExplanation(e.code(), e.message(), path)));
        if ((e.code() & 0xff) == kCorrupt)
            printError(QStringLiteral("“ovra-cli backups”列出数据库的备份，“ovra-cli restore 备份文件”用其中一份替换损坏的数据库。"));
        return Failure;
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        printError(path.isEmpty() ? why : QStringLiteral("无法打开数据库 %1：%2").arg(path, why));
        return Failure;
    }
    // steps that remove or replace data back the database up first
    if (!changesNothing(parser))
        shell::BackupSettings::enableFor(database->path(), m_password);
    try {
        return execute(parser, *database);
    } catch (const db::DbError &e) {
        printError(db::EngineErrorText::withExplanation(e.code(), e.message()));
        return Failure;
    } catch (const std::exception &e) {
        printError(QString::fromUtf8(e.what()));
        return Failure;
    }
}

} // namespace ovra::cli
