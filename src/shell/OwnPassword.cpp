#include "OwnPassword.h"

#include "AppError.h"
#include "Connection.h"
#include "BackupPolicy.h"
#include "InstallationConfig.h"
#include "KeyCheck.h"
#include "LocalDatabaseKey.h"
#include "Rekey.h"

namespace ovra::shell {

QString OwnPassword::problem(const QString &newPassword)
{
    if (newPassword.isEmpty())
        return QStringLiteral("新密码不能为空。");
    if (newPassword.size() < kMinimumLength)
        return QStringLiteral("新密码至少要有 %1 个字符。").arg(kMinimumLength);
    if (newPassword.trimmed() != newPassword)
        return QStringLiteral("新密码的开头和结尾不能是空格。");
    if (newPassword == InstallationConfig::current().databasePassword())
        return QStringLiteral("新密码与本安装的数据库密码（各安装通用）相同，起不到保护作用，请另选一个。");
    if (LocalDatabaseKey::isOwn() && newPassword == LocalDatabaseKey::current())
        return QStringLiteral("新密码与现在的密码相同。");
    return {};
}

void OwnPassword::set(db::Connection &local, const QString &newPassword)
{
    const QString why = problem(newPassword);
    if (!why.isEmpty())
        throw AppError(why);
    rekey(local, newPassword);
    LocalDatabaseKey::setOwn(newPassword);
}

void OwnPassword::rekey(db::Connection &local, const QString &newKey)
{
    try {
        db::Rekey::run(local, LocalDatabaseKey::current(), newKey);
    } catch (...) {
        // the new file is in place but could not be opened again: the run's key must follow it
        if (db::KeyCheck::opensWith(local.path(), newKey)) {
            LocalDatabaseKey::setOwn(newKey);
            nomination::BackupPolicy::keyChanged(local.path(), newKey);
        }
        throw;
    }
    nomination::BackupPolicy::keyChanged(local.path(), newKey);
}

void OwnPassword::remove(db::Connection &local)
{
    if (!LocalDatabaseKey::isOwn())
        return;
    rekey(local, InstallationConfig::current().databasePassword());
    LocalDatabaseKey::clearOwn();
}

} // namespace ovra::shell
