#pragma once
#include <QString>

namespace ovra::exchange {

// A candidate as a package lists it.
struct PackageCandidate {
    qint64 id = 0;    // the sender's ID, shown only: it may repeat or be missing
    qint64 rowid = 0; // where the package holds the row (read with the UUID)
    QString uuid;     // who the candidate is, unique in a package that opened
    QString name;
    QString number; // 证件号码
    QString modified; // 修改时间 as the package holds it; empty when it has none
};

} // namespace ovra::exchange
