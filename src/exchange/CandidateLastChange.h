#pragma once
#include <QHash>
#include <QList>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class PackageFile;

// When a candidate's record was last changed, as "yyyy-MM-dd HH:mm:ss".
// 修改时间 of the candidate row itself stays empty (only new list rows are
// stamped), so the latest of the 修改时间 of all its rows and of the times
// in its barcodes (made when the school record, the achievements or an
// opinion changed) stands for it. Read with one statement; a candidate
// without any of them is absent.
class CandidateLastChange {
public:
    // every candidate of the package, by its 候选人UUID as PackageFile::keyOf gives it
    static QHash<QString, QString> ofPackage(PackageFile &package);
    // local candidates by ID
    static QHash<qint64, QString> ofLocal(db::Connection &local, const QList<qint64> &ids);
};

} // namespace ovra::exchange
