/*
 * Moves whole databases between two open connections with the engine's backup interface, and
 * changes the key of one in place. Both copying methods share copyPages() and differ in the
 * target: a file created for the copy, or the content of a connection already open. Failures leave
 * as DbError.
 */
#include "OnlineBackup.h"

#include "Connection.h"
#include "DbError.h"

#include <sqlite3.h>

#include <QFile>

namespace ovra::db {

namespace {

void copyPages(sqlite3 *to, sqlite3 *from)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(to)), sqlite3_extended_errcode(to));
    // all pages in one step: the copy is one snapshot of the source, and the
    // target changes in one transaction
    const int step = sqlite3_backup_step(backup, -1);
    // Finished before either result is tested, so the backup object is freed on failure too. The
    // step's own code must still be checked: a busy or locked database stops the step, yet finish
    // can return SQLITE_OK.
    const int rc = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(step)), step);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(to)), sqlite3_extended_errcode(to));
}

} // namespace

void OnlineBackup::toNewFile(Connection &source, const QString &target, const QString &password)
{
    try {
        auto copy = Connection::create(target, password);
        copyPages(copy->handle(), source.handle());
    } catch (...) {
        // The new connection is local to the try block and is already destroyed here, before its
        // files are removed.
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        throw;
    }
}

void OnlineBackup::replaceContent(Connection &target, Connection &source)
{
    if (target.inTransaction())
        throw DbError(QStringLiteral("恢复只能在没有未完成事务的连接上进行。"), SQLITE_MISUSE);
    copyPages(target.handle(), source.handle());
}

void OnlineBackup::rekey(Connection &connection, const QString &password)
{
    const QByteArray key = password.toUtf8();
    // The length is in UTF-8 bytes, not characters: a password of two common Chinese characters
    // passes 6.
    const int rc = sqlite3_rekey(connection.handle(), key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connection.handle())), rc);
}

} // namespace ovra::db
