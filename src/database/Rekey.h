#pragma once
#include <QString>

namespace ovra::db {

class Connection;

// Gives the local database another key. The file is copied under the write
// lock, the copy is re-keyed and checked (integrity check; it opens with the
// new key and no longer with the old one) and only then renamed over the
// database. A run killed at any point leaves the file with either the old
// key or the new one. The connection is opened again on the new file.
class Rekey {
public:
    static void run(Connection &live, const QString &currentKey, const QString &newKey);
};

} // namespace ovra::db
