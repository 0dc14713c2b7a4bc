#include "DatabaseCommand.h"

#include "Connection.h"
#include "DbError.h"
#include "InstallationConfig.h"
#include "LocalDatabase.h"
#include "TGlobalData.h"
#include "ExceptionText.h"

#include <QCommandLineParser>

namespace ovra::cli {

namespace {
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
    } catch (const db::DbError &) {
        printError(QStringLiteral("无法打开数据库 %1：\n%2").arg(path, db::ExceptionText::current(path)));
        return Failure;
    } catch (const std::exception &) {
        const QString why = db::ExceptionText::current(path);
        printError(path.isEmpty() ? why : QStringLiteral("无法打开数据库 %1：%2").arg(path, why));
        return Failure;
    }
    try {
        return execute(parser, *database);
    } catch (const std::exception &) {
        printError(db::ExceptionText::current());
        return Failure;
    }
}

} // namespace ovra::cli
