#pragma once
#include <QString>

namespace ovra::db {

class Connection;

// A copy of the local database beside it ("<file>.bak"), the latest one
// only, taken before work that removes data in bulk. The copy is written
// under a temporary name in the same folder and renamed when complete, so
// an interrupted copy never replaces the previous one.
class SafetyCopy {
public:
    static QString pathFor(const QString &databasePath);
    // Copies the file while holding a read lock, so no writer can change it
    // half way; must not run inside a write transaction of `connection`.
    static QString make(Connection &connection);
};

} // namespace ovra::db
