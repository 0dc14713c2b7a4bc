#pragma once
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::shell {

// The office's own password on the local database: set, changed and
// removed (back to the installation's password) by re-keying the open
// database, after which the run's key follows (LocalDatabaseKey).
class OwnPassword {
public:
    static constexpr int kMinimumLength = 6;
    // what is wrong with a new password, in Chinese; empty when it will do
    static QString problem(const QString &newPassword);
    // Re-keys `local` to `newPassword`; throws AppError when problem() finds
    // something, DbError when the re-key fails (the file is then as it was).
    static void set(db::Connection &local, const QString &newPassword);
    // Back to the installation's password; nothing to do without an own one.
    static void remove(db::Connection &local);

private:
    static void rekey(db::Connection &local, const QString &newKey);
};

} // namespace ovra::shell
