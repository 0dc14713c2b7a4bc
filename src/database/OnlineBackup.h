#pragma once
#include <QString>

namespace ovra::db {

class Connection;

// The engine's online backup: a page-by-page copy of a database that another
// program may be using, taken through the engine's own locks, and the change
// of a file's key.
class OnlineBackup {
public:
    // Copies the main database of `source` into the new file `target`,
    // encrypted with `password`, the key `source` was opened with (the
    // engine refuses to copy between files of different keys).
    static void toNewFile(Connection &source, const QString &target, const QString &password);
    // Replaces everything in the main database of `target` by that of
    // `source` (same key) in one transaction of `target`: an interruption
    // leaves `target` as it was. `target` may hold no open transaction.
    static void replaceContent(Connection &target, Connection &source);
    // PRAGMA rekey: the whole file encrypted anew with `password`.
    static void rekey(Connection &connection, const QString &password);
};

} // namespace ovra::db
