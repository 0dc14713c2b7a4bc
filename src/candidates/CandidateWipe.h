#pragma once
#include <QStringList>

namespace ovra::db {
class Connection;
}

namespace ovra::candidates {

// Empties the candidate and committee tables, all or nothing: a failing
// statement leaves every table as it was.
class CandidateWipe {
public:
    static const QStringList &statements();
    static void run(db::Connection &connection);
};

} // namespace ovra::candidates
