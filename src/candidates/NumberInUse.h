#pragma once
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::candidates {

// The one test whether an identity document number already belongs to a
// candidate: blanks around the number do not make it another number.
class NumberInUse {
public:
    // without leading and trailing blanks and control characters
    static QString trimmed(const QString &number);
    // another candidate not marked deleted has the number; the row with the ID `self` does not count
    static bool taken(db::Connection &connection, const QString &number, qlonglong self = 0);
};

} // namespace ovra::candidates
