#pragma once
#include <QString>

#include <memory>

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

class BackupStore;
class RestoreQuestions;

// Puts a backup back in place of the database. The backup is first copied
// beside the database and checked there; a backup made with another key
// asks for that key and the copy is re-keyed to the current one. The user
// sees what the backup holds against today and confirms; today is backed up
// first; then the engine writes the copy into the database in one
// transaction, so an interruption leaves the database as it was.
class BackupRestore {
public:
    BackupRestore(db::Connection &live, const QString &password, BackupStore &store);
    // false when the user declined or gave no password; throws DbError
    bool run(const QString &backup, RestoreQuestions &questions);
    // the backup of today made before the restore
    const QString &backupOfToday() const { return m_backupOfToday; }

    // For a database too damaged to open: the damaged file (and its journal)
    // is kept aside as "<file>.damaged-YYYYMMDD-HHMMSS", and the checked copy
    // takes its name in one rename. Returns the name kept aside; empty when
    // the user gave no password.
    static QString replaceDamaged(const QString &databasePath, const QString &backup, const QString &password,
                                  RestoreQuestions &questions);

private:
    db::Connection &m_live;
    QString m_password;
    BackupStore &m_store;
    QString m_backupOfToday;
};

} // namespace ovra::nomination
