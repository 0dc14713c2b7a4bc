#pragma once
#include "ImportPlan.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class PackageFile;

// Works out import plans by reading the local database and the package;
// it writes nothing. The import itself runs from these plans, so what a
// page or a dry run shows is what the import does.
class ImportPlanner {
public:
    explicit ImportPlanner(db::Connection &local);

    // The chosen candidates of one open package (their 候选人UUID, in the
    // order chosen; a UUID the package lacks or repeats is passed over).
    ImportPlan plan(PackageFile &package, const QStringList &uuids);
    ImportPlan planAll(PackageFile &package);

    // A dry run of the several-file import with fixed answers: every
    // candidate of each file, a file seeing what the files before it would
    // have written. A file that cannot be imported has a plan with its
    // refusal.
    // `whileOpen` sees each plan that was read while its package is still open.
    QList<ImportPlan> planFiles(const QStringList &files, const QString &password, bool replace, bool takeCommittee,
                                const std::function<void(PackageFile &, const ImportPlan &)> &whileOpen = {},
                                const std::function<QString(const QString &fileName)> &askPassword = {});

    // Two unanswered plans of the same package meet the same local data: the
    // same refusal, the same action, local candidates and reason for every
    // candidate, the same committee offer.
    static bool samePlan(const ImportPlan &a, const ImportPlan &b);

private:
    void planCommittee(PackageFile &package, ImportPlan::Committee &committee);
    // what a settled plan writes, seen by the plans of the files after it
    void remember(const ImportPlan &plan, const QString &fileName);

    db::Connection &m_local;
    QHash<QString, QString> m_earlier; // number key -> file name
};

} // namespace ovra::exchange
