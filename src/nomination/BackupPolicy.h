#pragma once
#include "BackupStore.h"

#include <QString>

#include <optional>

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

// Which database of this process is backed up where, and with which key,
// set once when the program opens the user's database, so that the steps
// which remove or replace data in bulk back it up first without being told.
class BackupPolicy {
public:
    static void enable(const BackupStore &store, const QString &password);
    static void disable();
    // the database at `databasePath` was re-keyed: its next backups are checked with `password`
    static void keyChanged(const QString &databasePath, const QString &password);
    // the store of the database open at `databasePath`, when enabled for it
    static std::optional<BackupStore> storeFor(const QString &databasePath);
    // Before such a step, under the unused write lock of `connection`: a
    // dated backup when enabled for its file; returns its path, or empty.
    // Throws DbError, and the step must not go on, when the file cannot be
    // written or the backup is not made.
    static QString beforeStep(db::Connection &connection, const QString &reason);
    // why nothing can be written to a database the user may not write
    static QString readOnlyText(const QString &databasePath);
};

} // namespace ovra::nomination
