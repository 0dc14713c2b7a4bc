#pragma once
#include <QString>
#include <QStringList>

namespace ovra::db {
class Connection;
}

namespace ovra::candidates {

// Empties the candidate and committee tables, all or nothing: a failing
// statement leaves every table as it was. The dated backup of the database
// is made first (nothing is wiped when it fails); returns its path, empty
// when backups are not enabled for the file.
class CandidateWipe {
public:
    static const QStringList &statements();
    static QString run(db::Connection &connection);
};

} // namespace ovra::candidates
