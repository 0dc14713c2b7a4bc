#include "LocalDatabase.h"

#include "BackgroundIntegrityCheck.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "DbError.h"
#include "InstructionVerdicts.h"
#include "IntegrityCheck.h"
#include "OwnFiles.h"
#include "PartFile.h"
#include "Schema.h"

#include <QFileInfo>

namespace ovra::nomination {

namespace {

// An empty file is no database: the engine would take it for a new one and
// every statement would fail on a missing table. Told as the damage it is,
// so that a backup is offered.
void refuseEmpty(const QString &path)
{
    const QFileInfo file(path);
    if (file.isFile() && file.size() == 0)
        throw db::DbError(
            QStringLiteral("数据库文件“%1”是空的（0 字节），其中没有任何数据。请从备份恢复，或选择正确的数据库文件。")
                .arg(file.absoluteFilePath()),
            db::DbError::kCorrupt);
}

void refuseDamaged(db::Connection &connection, const QString &path)
{
    if (!db::IntegrityCheck::sound(connection))
        throw db::DbError(db::IntegrityCheck::damagedText(path), db::DbError::kCorrupt);
}
} // namespace

std::unique_ptr<db::Connection> LocalDatabase::open(const QString &path, const QString &password)
{
    return openFor(path, password, nullptr);
}

std::unique_ptr<db::Connection> LocalDatabase::open(const QString &path, const QString &password,
                                                    std::unique_ptr<db::BackgroundIntegrityCheck> &check)
{
    return openFor(path, password, &check);
}

std::unique_ptr<db::Connection> LocalDatabase::openFor(const QString &path, const QString &password,
                                                       std::unique_ptr<db::BackgroundIntegrityCheck> *aside)
{
    refuseEmpty(path);
    const QFileInfo file(path);
    if (file.isFile() && !file.isWritable())
        return openReadOnly(path, password);
    auto connection = db::Connection::open(path, password);
    if (aside) {
        // the first read rolls back what a killed writer left, which the
        // check's read-only connection could not
        connection->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        *aside = std::make_unique<db::BackgroundIntegrityCheck>(*connection, password);
    } else {
        refuseDamaged(*connection, path);
    }
    // a package chosen as the database is read, never given our indexes
    if (!connection->isLocalDatabase()) {
        if (aside)
            aside->reset();
        connection.reset();
        return openReadOnly(path, password);
    }
    db::OwnFiles::guard(path);
    db::PartFile::removeStale(file.absolutePath());
    try {
        db::Schema::delivered().ensureIndexes(*connection);
        CompletenessRules::ensureIndexes(*connection);
    } catch (const db::DbError &) {
        // a file of an earlier version waits here for the check's verdict
        if (aside && *aside && !(*aside)->sound())
            throw db::DbError(db::IntegrityCheck::damagedText(path), db::DbError::kCorrupt);
        throw;
    }
    // Without its verdicts the hints read every document, as before: no reason
    // to refuse the file (a damaged one is refused its writes, and says so).
    try {
        InstructionVerdicts::ensure(*connection);
    } catch (const db::DbError &) {
    }
    // The engine's pages are small (1 KB, the file format of the packages too)
    // and each is decrypted when read: the indexes a national list reads stay
    // in memory between visits instead (taken as used, up to 64 MB).
    connection->execScript(QStringLiteral("PRAGMA cache_size = -65536"));
    return connection;
}

std::unique_ptr<db::Connection> LocalDatabase::openAsItIs(const QString &path, const QString &password)
{
    refuseEmpty(path);
    auto connection = db::Connection::open(path, password);
    refuseDamaged(*connection, path);
    db::OwnFiles::guard(path);
    // parts a killed run left are ours, not the database's
    db::PartFile::removeStale(QFileInfo(path).absolutePath());
    return connection;
}

std::unique_ptr<db::Connection> LocalDatabase::openReadOnly(const QString &path, const QString &password)
{
    refuseEmpty(path);
    // a journal a killed writer left must be rolled back before anyone
    // reads, which a read-only connection cannot do
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (journal.exists() && journal.size() > 0 && QFileInfo(path).isWritable())
        return openAsItIs(path, password);
    auto connection = db::Connection::openReadOnly(path, password);
    refuseDamaged(*connection, path);
    db::OwnFiles::guard(path);
    db::PartFile::removeStale(QFileInfo(path).absolutePath());
    return connection;
}

} // namespace ovra::nomination
