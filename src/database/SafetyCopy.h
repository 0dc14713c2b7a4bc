#pragma once
#include <QString>

namespace ovra::db {

class Connection;

// A copy of the local database beside it ("<file>.bak"), the latest one
// only, taken before work that removes or replaces data in bulk. The copy
// is written under a temporary name in the same folder, put on disk and
// renamed when complete, so an interrupted copy never replaces the previous
// one. Only a sound database is copied (the engine's quick check under the
// write lock), and the copy replaces the previous one only once it is read
// back equal to the checked file.
class SafetyCopy {
public:
    static QString pathFor(const QString &databasePath);
    // Copies the file byte for byte. Must run inside the outermost
    // Transaction of `connection` (which holds the write lock) before it has
    // written anything: then no program can change the file half way and the
    // file on disk is the whole database. Refuses a database in WAL mode,
    // whose file alone is not the database.
    static QString make(Connection &connection);
    // why nothing can be written to a database the user may not write
    static QString readOnlyText(const QString &databasePath);
};

} // namespace ovra::db
