/*
 * Opens the local database and hands the connection to the command's own execute. The path comes
 * from --database, else from the default set beforehand, else from TGlobalData, and changesNothing
 * and writesBeside choose the opening mode. A wrong key leads to one round of password questions
 * and a second opening, while a damaged file is first offered to executeOnDamaged. Once the file
 * is open, a command that may change data has its backups enabled before it runs.
 */
#include "DatabaseCommand.h"

#include "BackupSettings.h"
#include "Connection.h"
#include "DbError.h"
#include "AppError.h"
#include "InstallationConfig.h"
#include "KeyCheck.h"
#include "LocalDatabaseKey.h"
#include "PasswordInput.h"
#include "LocalDatabase.h"
#include "TGlobalData.h"
#include "Terminal.h"
#include "ExceptionText.h"

#include <QCommandLineParser>

#include <fcntl.h>

namespace ovra::cli {

namespace {

// The function-local static is built on first use, so setting the path does not depend on the
// order in which source files initialise their statics.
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

QCommandLineOption DatabaseCommand::passwordFdOption()
{
    return {QStringLiteral("password-fd"), PasswordInput::optionText(), QStringLiteral("N")};
}

bool DatabaseCommand::takeDescriptor(const QString &value, QString *error)
{
    bool number = false;
    const int fd = value.toInt(&number);
    if (!number || fd < 0) {
        *error = QStringLiteral("--password-fd 需要一个文件描述符的编号（非负整数）。");
        return false;
    }
    // F_GETFD only asks for the descriptor's flags: it shows whether the number is open without
    // consuming the password line waiting there.
    if (::fcntl(fd, F_GETFD) < 0) {
        *error = QStringLiteral("文件描述符 %1 没有打开。").arg(fd);
        return false;
    }
    PasswordInput::setDescriptor(fd);
    return true;
}

QString DatabaseCommand::localKey() const { return shell::LocalDatabaseKey::current(); }

QString DatabaseCommand::packagePassword() { return shell::InstallationConfig::current().databasePassword(); }

QList<QCommandLineOption> DatabaseCommand::options() const
{
    return QList<QCommandLineOption>{databaseOption(), passwordFdOption()} + commandOptions();
}

namespace {
// The database's own password, when the installation's does not open it:
// three tries on a terminal, one from a descriptor.
void unlock(const QString &path)
{
    const int tries = PasswordInput::fromDescriptor() ? 1 : 3;
    for (int i = 0; i < tries; ++i) {
        QString entered = PasswordInput::read(QStringLiteral("数据库密码："));
        // An empty entry uses up a try without the file being tested.
        const bool opens = !entered.isEmpty() && db::KeyCheck::opensWith(path, entered);
        if (opens)
            shell::LocalDatabaseKey::setOwn(entered);
        // The outcome is kept in opens because entered holds only null characters from here on;
        // setOwn therefore has to come first.
        entered.fill(QLatin1Char('\0'));
        if (opens)
            return;
        if (i + 1 < tries)
            Terminal::error(QStringLiteral("密码不正确，请再试一次。"));
    }
    throw shell::AppError(QStringLiteral("数据库密码不正确，数据库没有打开。"));
}
} // namespace

int DatabaseCommand::execute(QCommandLineParser &parser)
{
    QString path = parser.value(QStringLiteral("database"));
    if (path.isEmpty())
        path = defaultDatabase();
    if (parser.isSet(QStringLiteral("password-fd"))) {
        QString error;
        if (!takeDescriptor(parser.value(QStringLiteral("password-fd")), &error))
            return usageError(name(), error);
    }
    std::unique_ptr<db::Connection> database;
    try {
        if (path.isEmpty())
            path = shell::TGlobalData::defaultDatabasePath();
        // The key is fetched inside the lambda at each call, so the second opening can pick up the
        // password unlock has just stored.
        const auto openIt = [&] {
            const QString key = localKey();
            if (!changesNothing(parser))
                return nomination::LocalDatabase::open(path, key);
            if (writesBeside())
                return nomination::LocalDatabase::openAsItIs(path, key);
            return nomination::LocalDatabase::openReadOnly(path, key);
        };
        try {
            database = openIt();
        } catch (const db::DbError &e) {
            // Errors other than a wrong key are rethrown to the outer handlers, so no password is
            // asked for a file that fails for another reason.
            if (!db::KeyCheck::wrongKey(e.code(), path))
                throw;
            unlock(path); // the database's own password
            database = openIt();
        }
    } catch (const db::DbError &e) {
        if (e.isDamage()) {
            // Any status from 0 up ends the command here; -1 falls through to the error text and
            // the hint about backups.
            if (const int status = executeOnDamaged(parser, path); status >= 0)
                return status;
        }
        printError(QStringLiteral("无法打开数据库 %1：\n%2").arg(path, db::ExceptionText::current(path)));
        if (e.isDamage())
            printError(QStringLiteral("“ovra-cli backups”列出数据库的备份，“ovra-cli restore 备份文件”用其中一份替换损坏的数据库。"));
        return Failure;
    } catch (const std::exception &) {
        // The path is still empty when finding the default path itself failed, and then there is
        // no file to name.
        const QString why = db::ExceptionText::current(path);
        printError(path.isEmpty() ? why : QStringLiteral("无法打开数据库 %1：%2").arg(path, why));
        return Failure;
    }
    // steps that remove or replace data back the database up first
    if (!changesNothing(parser))
        shell::BackupSettings::enableFor(database->path(), localKey());
    // A separate try keeps failures of the command's own work from being reported as a database
    // that could not be opened.
    try {
        return execute(parser, *database);
    } catch (const std::exception &) {
        printError(db::ExceptionText::current());
        return Failure;
    }
}

} // namespace ovra::cli
