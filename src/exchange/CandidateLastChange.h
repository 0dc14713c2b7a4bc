#pragma once
#include <QHash>
#include <QList>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class PackageFile;
struct ImportPlan;

// When a candidate's record was last changed, as "yyyy-MM-dd HH:mm:ss".
// 修改时间 of the candidate row itself stays empty (only new list rows are
// stamped), so the latest of the 修改时间 of all its rows and of the time in
// its 候选人信息条形码 (made when the school record or the achievements
// changed) stands for it. One statement per table; a candidate without any
// of them is absent.
class CandidateLastChange {
public:
    // every candidate of the package, by its 候选人UUID as PackageFile::keyOf gives it
    static QHash<QString, QString> ofPackage(PackageFile &package);
    // local candidates by ID
    static QHash<qint64, QString> ofLocal(db::Connection &local, const QList<qint64> &ids);
    // The plan's 修改时间, of the package's candidates and of the local ones
    // they replace, for showing it: every row of the candidates is read, so
    // the import itself does without.
    static void fill(PackageFile &package, db::Connection &local, ImportPlan &plan);
};

} // namespace ovra::exchange
