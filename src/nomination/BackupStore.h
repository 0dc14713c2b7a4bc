#pragma once
#include "BackupEntry.h"
#include "BackupRetention.h"

#include <QList>
#include <QString>

#include <optional>

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

// The dated backups of one database ("<name>-YYYYMMDD-HHMMSS.mdb") in their
// folder ("备份" beside the database unless another is chosen). Each is
// copied byte for byte under the write lock (with the engine's online backup
// when the lock cannot be had), written under a temporary name, checked and
// recorded before it takes its name; the old ones are then
// thinned out by the retention rules.
class BackupStore {
public:
    BackupStore(const QString &databasePath, const QString &folder, BackupRetention retention);
    static QString defaultFolder(const QString &databasePath);
    const QString &folder() const { return m_folder; }
    const QString &databasePath() const { return m_databasePath; }

    // Backs up the open database, which is encrypted with `password`. Inside
    // a Transaction it must hold the write lock unused (the state before a
    // step); outside one it copies one consistent snapshot. Throws DbError.
    BackupEntry make(db::Connection &connection, const QString &password, const QString &reason);
    // newest first, each checked: with `password` where it opens with it,
    // else against its record
    QList<BackupEntry> list(const QString &password) const;
    // the newest one that may be restored; damaged ones never
    static std::optional<BackupEntry> newestSound(const QList<BackupEntry> &list);

private:
    QStringList files() const;
    QString freeName(const QDateTime &time) const;
    void prune();

    QString m_databasePath;
    QString m_folder;
    BackupRetention m_retention;
};

} // namespace ovra::nomination
