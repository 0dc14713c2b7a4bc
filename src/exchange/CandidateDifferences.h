#pragma once
#include "CandidateDifference.h"

#include <QHash>
#include <QList>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class PackageFile;
struct ImportPlan;

// Works out, for every candidate of a plan that has live local candidates
// of its number, what replacing each of them would change. The package is
// read on its own read-only connection and the local database on its own,
// one statement per table and side for the whole plan (the rows the import
// would copy, found as the import finds them, against the local rows by
// 候选人ID); values are compared in memory, stored files by length and a
// fingerprint the engine computes, so no file is read into memory. Writes
// nothing to either database.
class CandidateDifferences {
public:
    // by the package candidate's 候选人UUID as PackageFile::keyOf gives it,
    // one difference per local candidate, in the plan's order
    using Result = QHash<QString, QList<CandidateDifference>>;
    static Result of(PackageFile &package, db::Connection &local, const ImportPlan &plan);
};

} // namespace ovra::exchange
