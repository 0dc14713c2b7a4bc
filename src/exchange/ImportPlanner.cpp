/*
 * Compares the candidates and committee of a package with the local database and records in a plan
 * what an import would do, without writing. Each plan starts from the numbers that earlier files
 * of the run would have written, then looks at the live local candidates. In a run over several
 * files each plan is settled before its numbers are remembered, so a later file sees only what
 * would really be imported. Unsettled plans can be compared to find out whether the local data
 * changed in between.
 */
#include "ImportPlanner.h"

#include "CandidateLastChange.h"
#include "Connection.h"
#include "DepartmentName.h"
#include "LocalSettings.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "PackageTables.h"
#include "ResetAfterUse.h"
#include "SettingValue.h"
#include "Statement.h"
#include "NominatingChannel.h"

#include <QSet>

namespace ovra::exchange {

namespace {
// A null column becomes a null QString, which the plan shows as empty text.
QString text(const db::Statement &q, int column) { return q.isNull(column) ? QString() : q.value(column).toString(); }

using db::ResetAfterUse;
} // namespace

ImportPlanner::ImportPlanner(db::Connection &local) : m_local(local) {}

ImportPlan ImportPlanner::planAll(PackageFile &package)
{
    QStringList uuids;
    for (const PackageCandidate &c : package.candidates())
        uuids << c.uuid;
    return plan(package, uuids);
}

ImportPlan ImportPlanner::plan(PackageFile &package, const QStringList &uuids)
{
    ImportPlan plan;
    plan.file = package.path();
    plan.read = true;
    // without a channel the candidates would arrive without one
    if (shell::SettingValue::toInteger(LocalSettings::read(m_local, QStringLiteral("遴选部门类别ID"))) < 1)
        plan.refusal = QStringLiteral("请先完成提名设置（选择本机的提名渠道），然后再导入候选人。");

    // the working list, in the order chosen; a UUID names one candidate
    QList<PackageCandidate> chosen;
    {
        // Both sides go through keyOf, so that a chosen UUID finds its candidate whenever the two
        // have the same key.
        QHash<QString, PackageCandidate> byUuid;
        for (const PackageCandidate &c : package.candidates())
            byUuid.insert(PackageFile::keyOf(c.uuid), c);
        QSet<QString> taken;
        for (const QString &uuid : uuids) {
            const QString key = PackageFile::keyOf(uuid);
            const auto it = byUuid.constFind(key);
            // Chosen A, X, A, B with X not in the package gives A, B: the first mention fixes the
            // place.
            if (it != byUuid.constEnd() && !taken.contains(key)) {
                chosen << *it;
                taken.insert(key);
            }
        }
    }

    planCommittee(package, plan.committee);
    // A refusal covers the whole file, so the committee may not be offered either. A reason that
    // planCommittee has already given is kept, as it is the more specific one.
    if (!plan.refusal.isEmpty() && plan.committee.offered) {
        plan.committee.offered = false;
        plan.committee.reason = plan.refusal;
    }

    // the live local candidates with a number of the package, sought one
    // number at a time through its index: the cost follows the package, not
    // the local database (numbers compare like the column: ASCII letters
    // without case)
    QHash<QString, QList<ImportPlan::Local>> local;
    {
        db::Statement &q = m_local.cached(QStringLiteral("SELECT ID, 姓名, 修改时间 FROM 候选人 "
                                                         "WHERE 证件号码 = :N AND 是否删除 = '否' ORDER BY ID"));
        for (const PackageCandidate &c : chosen) {
            // A number already found is not looked up again. One without a match is not recorded,
            // so a repeat of it runs the query once more with the same result.
            const QString key = PackageFile::keyOf(c.number);
            if (local.contains(key))
                continue;
            ResetAfterUse done{q};
            // a package's number of no value is the empty number, as it always was
            q.bindAll({{QStringLiteral("N"), c.number.isNull() ? QStringLiteral("") : c.number}});
            QList<ImportPlan::Local> found;
            while (q.step())
                found.push_back({q.value(0).toLongLong(), text(q, 1), text(q, 2)});
            if (!found.isEmpty())
                local.insert(key, found);
        }
    }
    // numbers this import will have written by the time it reaches a candidate
    QHash<QString, QString> written = m_earlier;
    // The order of the cases matters. If local ID 7 has the number and files A and B both bring
    // it, A replaces ID 7, but B replaces the candidate from A, as ID 7 is gone by then; B's entry
    // therefore has earlierFile set and local empty. Two candidates of one package with the same
    // number are treated alike, the second naming this very file.
    for (const PackageCandidate &c : chosen) {
        ImportPlan::Entry entry;
        entry.candidate = c;
        const QString key = PackageFile::keyOf(c.number);
        // The chosen candidates are still listed one by one, each with the refusal as its reason,
        // so that the counts of the plan cover them.
        if (!plan.refusal.isEmpty()) {
            entry.action = ImportPlan::Action::Refused;
            entry.reason = plan.refusal;
        } else if (const auto earlier = written.constFind(key); earlier != written.constEnd()) {
            entry.action = ImportPlan::Action::Replace;
            entry.earlierFile = *earlier;
        } else if (const auto it = local.constFind(key); it != local.constEnd()) {
            entry.action = ImportPlan::Action::Replace;
            entry.local = *it;
        }
        if (entry.action != ImportPlan::Action::Refused)
            written.insert(key, package.fileName());
        plan.entries << entry;
    }
    return plan;
}

// Returns early with offered still false when the committee cannot be taken over; the counts are
// then left at zero. A package without such rows gets no reason, since there is nothing to
// explain.
void ImportPlanner::planCommittee(PackageFile &package, ImportPlan::Committee &committee)
{
    committee.carried = package.hasCommitteeRows();
    if (!committee.carried)
        return;
    if (LocalSettings::read(m_local, QStringLiteral("遴选部门类别ID")) ==
            nomination::NominatingChannel::text(nomination::NominatingChannel::Academicians) ||
        LocalSettings::read(m_local, QStringLiteral("是否提名单位")) != QLatin1String("0")) {
        committee.reason = QStringLiteral("本机的提名渠道或提名单位设置不保存提名委员会。");
        return;
    }
    // The IDs are compared as text, exactly as stored; the names are looked up only for the
    // message.
    const QString theirs = package.setting(QStringLiteral("遴选部门ID"));
    const QString ours = LocalSettings::read(m_local, QStringLiteral("遴选部门ID"));
    if (theirs != ours) {
        committee.reason = QStringLiteral("数据文件来自其他遴选部门（%1，本机为 %2）。")
                               .arg(DepartmentName::of(m_local, theirs), DepartmentName::of(m_local, ours));
        return;
    }
    committee.offered = true;
    db::Connection &pkg = package.reader();
    // The number of department rows may be zero although something is carried; taking it over then
    // deletes the local information, as Committee::text says.
    committee.departmentRows = pkg.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(package.table(PackageTables::department()))).toInt();
    // members travel with the group of their UUID
    committee.members = pkg.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 遴选委员会UUID IN (SELECT 遴选委员会UUID FROM %2)")
                                       .arg(package.table(PackageTables::committeeMembers()), package.table(PackageTables::committee())))
                            .toInt();
    // each group of the package sought by its UUID, through the index
    db::Statement &q = m_local.cached(QStringLiteral("SELECT 1 FROM 遴选委员会 WHERE 遴选委员会UUID = :U LIMIT 1"));
    for (const QString &uuid : package.committeeUuids()) {
        ResetAfterUse done{q};
        q.bindAll({{QStringLiteral("U"), uuid}});
        // One row is enough to know that the group exists. Of three groups in the package, one
        // known here, the counts become one replaced and two new.
        const bool present = q.step();
        ++(present ? committee.groupsReplaced : committee.groupsNew);
    }
}

// Must be given a settled plan: a declined replacement leaves its number out, so the next file
// meets the local candidate again. When two files bring the same number, the later name overwrites
// the earlier, and a third file is told that it replaces the candidate from the second.
void ImportPlanner::remember(const ImportPlan &plan, const QString &fileName)
{
    for (const ImportPlan::Entry &e : plan.entries)
        if (e.action != ImportPlan::Action::Refused)
            m_earlier.insert(PackageFile::keyOf(e.candidate.number), fileName);
}

QList<ImportPlan> ImportPlanner::planFiles(const QStringList &files, const QString &password, bool replace, bool takeCommittee,
                                           const std::function<void(PackageFile &, const ImportPlan &)> &whileOpen,
                                           const std::function<QString(const QString &fileName)> &askPassword)
{
    QList<ImportPlan> plans;
    for (const QString &file : files) {
        ImportPlan plan;
        try {
            const auto package = PackageFile::open(file, password, askPassword);
            plan = planAll(*package);
            CandidateLastChange::fill(*package, m_local, plan); // a dry run shows them
            // Deciding comes before remember, which goes by the final actions.
            plan.decide(replace, takeCommittee);
            remember(plan, package->fileName());
            if (whileOpen)
                whileOpen(*package, plan);
        } catch (const std::exception &) {
            // Starts again from an empty plan, so that nothing half worked out remains: read is
            // false, there are no entries, and the refusal tells why. The loop goes on with the
            // next file.
            plan = ImportPlan();
            plan.file = file;
            plan.refusal = PackageImport::failureText();
        }
        plans << plan;
    }
    return plans;
}

// Both plans must be unsettled, because settling changes actions and reasons. Entries are compared
// by position, so the same candidates in another order count as a different plan.
bool ImportPlanner::samePlan(const ImportPlan &a, const ImportPlan &b)
{
    // The answer in taken is left out; only what the package and the local data determine is
    // compared.
    const auto sameCommittee = [](const ImportPlan::Committee &x, const ImportPlan::Committee &y) {
        return x.carried == y.carried && x.offered == y.offered && x.reason == y.reason && x.departmentRows == y.departmentRows &&
               x.groupsNew == y.groupsNew && x.groupsReplaced == y.groupsReplaced && x.members == y.members;
    };
    if (a.refusal != b.refusal || a.entries.size() != b.entries.size() || !sameCommittee(a.committee, b.committee))
        return false;
    for (qsizetype i = 0; i < a.entries.size(); ++i) {
        const ImportPlan::Entry &x = a.entries.at(i);
        const ImportPlan::Entry &y = b.entries.at(i);
        if (x.candidate.uuid != y.candidate.uuid || x.action != y.action || x.reason != y.reason ||
            x.earlierFile != y.earlierFile || x.local.size() != y.local.size())
            return false;
        // The change time is compared too, so that a local candidate edited between the two plans
        // makes them differ although its ID is the same.
        for (qsizetype k = 0; k < x.local.size(); ++k)
            if (x.local.at(k).id != y.local.at(k).id || x.local.at(k).modified != y.local.at(k).modified)
                return false;
    }
    return true;
}

} // namespace ovra::exchange
