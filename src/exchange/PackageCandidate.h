#pragma once
#include <QString>

namespace ovra::exchange {

// A candidate as a package lists it.
struct PackageCandidate {
    qint64 id = 0;    // the sender's ID
    qint64 rowid = 0; // where the package holds the row
    QString uuid;
    QString name;
    QString number; // 证件号码
};

} // namespace ovra::exchange
