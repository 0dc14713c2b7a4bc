#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace ovra::db {

class Connection;

// The database file copied byte for byte while its connection holds the
// write lock and has changed nothing under it: then no program can write the
// file, nothing of ours has reached it, and its bytes are the committed
// database with its own salt and key. Reads the file once, hashing it on the
// way, instead of decrypting and encrypting every page again.
class LockedFileCopy {
public:
    // The write lock is held by `connection` and unused, the file keeps a
    // rollback journal (a file in WAL mode holds committed pages outside it)
    // and no journal of a change is on disk.
    static bool possible(Connection &connection);
    // A change of `connection` has begun in a file with a rollback journal:
    // its journal is on disk (a change that touched no row, as a new table,
    // too), and pages of it may have reached the file.
    static bool changeUnderWay(Connection &connection);
    // Copies the file into the new file `target` (readable by its owner
    // only), not yet synced, and returns the SHA-256 of its bytes in hex.
    // Refused unless possible(); on failure the target is removed. Throws
    // DbError.
    static QByteArray copy(Connection &connection, const QString &target);

private:
    // the size of the main file's rollback journal, 0 when there is none;
    // nothing when the file keeps its journal otherwise (WAL, in memory, one
    // kept for the next change) or its state cannot be told
    static std::optional<qint64> journalSize(Connection &connection);
};

} // namespace ovra::db
