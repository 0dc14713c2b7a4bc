/*
 * Sets, changes or removes the database's own password through OwnPassword. A new password is read
 * twice and checked before anything is changed.
 */
#include "PasswordCommand.h"

#include "AppError.h"
#include "LocalDatabaseKey.h"
#include "OwnPassword.h"
#include "PasswordInput.h"

#include <QCommandLineParser>

namespace ovra::cli {

QList<QCommandLineOption> PasswordCommand::commandOptions() const
{
    return {{QStringLiteral("remove"), QStringLiteral("去掉本单位的密码，数据库恢复为用本安装的数据库密码打开。")}};
}

int PasswordCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    if (parser.isSet(QStringLiteral("remove"))) {
        // Without an own password there is nothing to remove, and that counts as success.
        if (!shell::LocalDatabaseKey::isOwn()) {
            printOut(QStringLiteral("数据库没有本单位的密码，仍用本安装的数据库密码打开，没有做任何修改。"));
            return Success;
        }
        shell::OwnPassword::remove(database);
        printOut(QStringLiteral("已去掉本单位的密码：数据库恢复为用本安装的数据库密码打开。"));
        return Success;
    }
    QString chosen = PasswordInput::readNew(QStringLiteral("新密码："), QStringLiteral("再次输入新密码："));
    const QString why = shell::OwnPassword::problem(chosen);
    if (!why.isEmpty()) {
        // The entered text is overwritten on this early return as well as after set.
        chosen.fill(QLatin1Char('\0'));
        printError(why + QStringLiteral("没有做任何修改。"));
        return Failure;
    }
    // Read before set, since the message has to tell a changed password from a first one.
    const bool had = shell::LocalDatabaseKey::isOwn();
    shell::OwnPassword::set(database, chosen);
    chosen.fill(QLatin1Char('\0'));
    printOut(had ? QStringLiteral("数据库密码已修改。") : QStringLiteral("数据库已设置本单位的密码。"));
    printOut(QStringLiteral("今后打开数据库时都要输入这个密码；本系统不保存它，密码遗失后数据库无法打开，请妥善保管。"));
    return Success;
}

} // namespace ovra::cli
