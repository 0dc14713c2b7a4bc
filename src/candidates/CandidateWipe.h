#pragma once
#include <QString>
#include <QStringList>

namespace ovra::db {
class Connection;
}

namespace ovra::candidates {

// Empties the candidate and committee tables, all or nothing: a failing
// statement leaves every table as it was. The safety copy of the database
// is taken first; returns its path.
class CandidateWipe {
public:
    static const QStringList &statements();
    static QString run(db::Connection &connection);
};

} // namespace ovra::candidates
