/*
 * Holds one backup setting for the whole process, a store with its password, and uses it to make a
 * backup ahead of a step that changes much. Enabling replaces the earlier setting, and a
 * connection to a different file gets no backup.
 */
#include "BackupPolicy.h"

#include "Connection.h"
#include "DbError.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace ovra::nomination {

namespace {
constexpr int kReadOnly = 8; // the engine's result code

struct Enabled {
    BackupStore store;
    QString password;
};
// Null while backups are off; callers test it before reaching for the store or password.
std::unique_ptr<Enabled> &current()
{
    static std::unique_ptr<Enabled> enabled;
    return enabled;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a);
    const QFileInfo y(b);
    // Canonical paths see through symbolic links but are empty for a missing file; without the
    // guards two different missing files would count as the same.
    return x.absoluteFilePath() == y.absoluteFilePath() ||
           (x.exists() && !x.canonicalFilePath().isEmpty() && x.canonicalFilePath() == y.canonicalFilePath());
}
} // namespace

void BackupPolicy::enable(const BackupStore &store, const QString &password)
{
    current() = std::make_unique<Enabled>(Enabled{store, password});
}

void BackupPolicy::disable() { current().reset(); }

void BackupPolicy::keyChanged(const QString &databasePath, const QString &password)
{
    if (current() && sameFile(current()->store.databasePath(), databasePath))
        current()->password = password;
}

std::optional<BackupStore> BackupPolicy::storeFor(const QString &databasePath)
{
    if (!current() || !sameFile(current()->store.databasePath(), databasePath))
        return std::nullopt;
    return current()->store;
}

QString BackupPolicy::readOnlyText(const QString &databasePath)
{
    return QStringLiteral("数据库文件“%1”是只读的，不能写入，所以无法导入或删除数据。"
                          "请检查该文件及其所在文件夹的写入权限（或将文件复制到可以写入的文件夹中再打开），然后再试。")
        .arg(QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath()));
}

QString BackupPolicy::beforeStep(db::Connection &connection, const QString &reason)
{
    // said before a backup is made for a step that cannot be done anyway
    if (connection.isReadOnly())
        throw db::DbError(readOnlyText(connection.path()), kReadOnly);
    // Tested before the store is looked up, so a wrong order of steps fails even where backups are
    // off.
    if (!connection.holdsUnusedWriteLock())
        throw db::DbError(QStringLiteral("备份只能在取得写锁之后、写入任何数据之前制作。"));
    auto store = storeFor(connection.path());
    if (!store)
        return {};
    try {
        return store->make(connection, current()->password, reason).path;
    } catch (const db::DbError &e) {
        // Keeps the original code, so callers can still tell failures apart, and adds that the
        // step was not carried out.
        throw db::DbError(
            QStringLiteral("没有做成“%1”的备份，为免丢失数据，这一步没有进行。\n%2").arg(reason, e.message()),
            e.code());
    }
}

} // namespace ovra::nomination
