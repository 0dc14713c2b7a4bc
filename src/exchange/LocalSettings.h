#pragma once
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

// Settings read straight from a database's settings table, for core work
// that runs without the global data (command line, tests). A key without
// a row reads as the empty text.
class LocalSettings {
public:
    static QString read(db::Connection &connection, const QString &key);
    // A selecting department keeps a committee: its channel is not 1 and it
    // is not itself a nominating unit.
    static bool keepsCommittee(db::Connection &connection);
};

} // namespace ovra::exchange
