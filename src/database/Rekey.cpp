/*
 * Changes the key of a database file by working on a copy and renaming it over the original, so
 * the original stays untouched until the copy has passed its checks. The cheap refusals come
 * first, then a write lock on the live connection spans the integrity check, the copying, the
 * re-keying and the rename. Failures are thrown as DbError. Once the lock's scope has ended, the
 * live connection is opened again with the new key.
 */
#include "Rekey.h"

#include "Connection.h"
#include "DbError.h"
#include "FileUsers.h"
#include "IntegrityCheck.h"
#include "PartFile.h"
#include "Statement.h"
#include "Transaction.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ovra::db {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// The message says that the password was not changed, so call this only while the original file is
// still in place.
[[noreturn]] void fail(const QString &path, const QString &why, int code = SQLITE_ERROR)
{
    throw DbError(QStringLiteral("数据库“%1”的密码没有修改：%2").arg(shown(path), why), code);
}

// everything the copy must still hold, to tell a wrong copy from the file
qint64 objectCount(Connection &connection)
{
    return connection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toLongLong();
}

// Sound means exactly one row reading "ok". The last step() rules out further rows, and an error
// while reading counts as not sound.
bool integrityOk(Connection &connection)
{
    try {
        Statement check(connection, QStringLiteral("PRAGMA integrity_check"));
        return check.step() && check.value(0).toString() == QLatin1String("ok") && !check.step();
    } catch (const DbError &) {
        return false;
    }
}

bool opens(const QString &path, const QString &key)
{
    try {
        Connection::openReadOnly(path, key);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// The connection is a temporary that ends with this statement, so the copy is closed before it is
// opened again for checking.
void rekeyCopy(const QString &part, const QString &currentKey, const QString &newKey)
{
    Connection::open(part, currentKey)->rekey(newKey);
}

} // namespace

void Rekey::run(Connection &live, const QString &currentKey, const QString &newKey)
{
    const QString path = live.path();
    if (newKey.isEmpty())
        fail(path, QStringLiteral("新密码不能为空。"), SQLITE_MISUSE);
    if (live.isReadOnly())
        fail(path, QStringLiteral("文件是只读的，请检查该文件及其所在文件夹的写入权限。"), SQLITE_READONLY);
    // Another process would go on using the file that the rename replaces, so the run stops and
    // lists the process ids.
    const QList<qint64> users = FileUsers::otherProcesses(path);
    if (!users.isEmpty()) {
        QStringList numbers;
        for (qint64 pid : users)
            numbers << QString::number(pid);
        fail(path, QStringLiteral("文件正被其他程序使用（进程 %1）。请先关闭这些程序（如另一个正在运行的本系统），再修改密码。")
                       .arg(numbers.join(QStringLiteral("、"))),
             SQLITE_ERROR);
    }
    // In WAL mode committed pages may still lie in the separate log file, and a copy of the main
    // file alone would miss them.
    if (live.scalar(QStringLiteral("PRAGMA main.journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        fail(path, QStringLiteral("数据库使用 WAL 日志，其文件不是完整的数据库。"));

    const QString part = PartFile::temporaryFor(path);
    const auto cleanUp = [&] { QFile::remove(part); };
    {
        // nobody writes between the copy and its rename over the file
        Transaction lock(live);
        // The lock must be held with nothing written under it; otherwise the file being copied
        // could differ from the committed state.
        if (!live.holdsUnusedWriteLock())
            fail(path, QStringLiteral("没有取得数据库的写锁。"), SQLITE_BUSY);
        if (!IntegrityCheck::sound(live))
            fail(path, QStringLiteral("数据库已损坏（未通过完整性检查）。"), SQLITE_CORRUPT);
        // Counted under the lock and compared with the copy later: a copy can pass the integrity
        // check and still hold other contents.
        const qint64 objects = objectCount(live);
        if (!QFile::copy(path, part)) {
            cleanUp();
            fail(path, QStringLiteral("无法在数据库所在文件夹中写入副本（磁盘可能已满，或没有写入权限）。"), SQLITE_CANTOPEN);
        }
        try {
            rekeyCopy(part, currentKey, newKey);
            auto check = Connection::openReadOnly(part, newKey);
            const bool sound = integrityOk(*check) && objectCount(*check) == objects;
            // Closes the copy before it is opened with the old key and renamed.
            check.reset();
            if (!sound)
                fail(path, QStringLiteral("换用新密码的副本未通过检查，数据库保持原样。"), SQLITE_CORRUPT);
            // Skipped when both keys are equal, since the old key must then open the copy.
            if (newKey != currentKey && opens(part, currentKey))
                fail(path, QStringLiteral("副本仍能用原密码打开，数据库保持原样。"));
        } catch (...) {
            cleanUp();
            throw;
        }
        QString why;
        if (!PartFile::commit(part, path, &why))
            fail(path, why, SQLITE_IOERR);
        lock.rollback(); // nothing was written under it; the file it held is gone
    }
    // Must stay outside the block: the transaction belongs to the connection as it was on the old
    // file. The file already has the new key here, so an error from this call does not mean the
    // old one still applies.
    live.reopen(newKey);
}

} // namespace ovra::db
