#pragma once
#include <QString>

namespace ovra::db {

// The files a writer must never replace: the open database and its
// companions (rollback journal, WAL, the .bak of older versions). Compared by file identity
// (device and inode, links resolved), so another spelling, a symbolic link or
// a hard link of the database is caught as well as its own name.
class OwnFiles {
public:
    // A Chinese text naming both paths when `target` is one of the files of
    // `databasePath`; empty when writing `target` is safe for the database.
    static QString conflict(const QString &databasePath, const QString &target);
    // The same against every database this process opened for work
    // (LocalDatabase), for writers that do not hold its connection.
    static void guard(const QString &databasePath);
    static QString conflict(const QString &target);
};

} // namespace ovra::db
