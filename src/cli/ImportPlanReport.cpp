/*
 * Formats import plans and the differences found for their candidates: lines gives text for one
 * file, json gives one array for several. Both look up a candidate's differences by the key
 * PackageFile::keyOf makes from its UUID, so the order of candidates does not matter. A file that
 * was not read is cut short in the text, while its JSON object keeps the same keys as the others,
 * with null for the committee.
 */
#include "ImportPlanReport.h"

#include "PackageFile.h"

#include <QJsonObject>

namespace ovra::cli {

using exchange::CandidateDifference;
using exchange::CandidateDifferences;
using exchange::ImportPlan;

namespace {

// These words are fixed values for programs, separate from the readable actionText. The switch has
// no default, so a compiler can warn when an action is added without a name; a value outside the
// enumeration gives an empty string.
QString actionName(ImportPlan::Action action)
{
    switch (action) {
    case ImportPlan::Action::New:
        return QStringLiteral("new");
    case ImportPlan::Action::Replace:
        return QStringLiteral("replace");
    case ImportPlan::Action::Refused:
        return QStringLiteral("refused");
    }
    return {};
}

// A default QJsonValue is null, so readers of these keys meet either null or a non-empty string,
// never "".
QJsonValue textOrNull(const QString &text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

// a message of several lines stays under its entry
QString indented(const QString &text) { return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\n    ")); }

// The row and group counts appear only when the committee is offered, so a reader has to look at
// "offered" before expecting them.
QJsonObject committeeObject(const ImportPlan::Committee &c)
{
    QJsonObject o{{QStringLiteral("carried"), c.carried}, {QStringLiteral("offered"), c.offered},
                  {QStringLiteral("imported"), c.taken}, {QStringLiteral("reason"), textOrNull(c.reason)}};
    if (c.offered) {
        o.insert(QStringLiteral("departmentRows"), c.departmentRows);
        o.insert(QStringLiteral("groupsNew"), c.groupsNew);
        o.insert(QStringLiteral("groupsReplaced"), c.groupsReplaced);
        o.insert(QStringLiteral("members"), c.members);
    }
    return o;
}

QJsonObject differenceObject(const CandidateDifference &d)
{
    QJsonArray fields;
    for (const CandidateDifference::Field &f : d.fields)
        fields.append(QJsonObject{{QStringLiteral("table"), f.table},
                                  {QStringLiteral("column"), f.column},
                                  {QStringLiteral("local"), textOrNull(f.local)},
                                  {QStringLiteral("package"), textOrNull(f.package)}});
    QJsonArray rows;
    for (const CandidateDifference::Row &r : d.rows)
        rows.append(QJsonObject{{QStringLiteral("table"), r.table},
                                {QStringLiteral("change"), r.added ? QStringLiteral("added") : QStringLiteral("removed")},
                                {QStringLiteral("text"), r.text}});
    // Documents are described by their sizes and a changed flag; their content is not put into the
    // report.
    QJsonArray documents;
    for (const CandidateDifference::Document &doc : d.documents)
        documents.append(QJsonObject{{QStringLiteral("table"), doc.table},
                                     {QStringLiteral("column"), doc.column},
                                     {QStringLiteral("changed"), doc.changed},
                                     {QStringLiteral("localBytes"), doc.localBytes},
                                     {QStringLiteral("packageBytes"), doc.packageBytes}});
    // One package candidate can have several of these objects, and localID tells which local
    // candidate each one is about.
    return QJsonObject{{QStringLiteral("localID"), d.localId}, {QStringLiteral("same"), d.same()},
                       {QStringLiteral("fields"), fields},    {QStringLiteral("rows"), rows},
                       {QStringLiteral("documents"), documents}};
}

QJsonObject entryObject(const ImportPlan::Entry &e, const CandidateDifferences::Result &differences)
{
    QJsonArray diffs;
    for (const CandidateDifference &d : differences.value(exchange::PackageFile::keyOf(e.candidate.uuid)))
        diffs.append(differenceObject(d));
    QJsonArray local;
    for (const ImportPlan::Local &l : e.local)
        local.append(QJsonObject{{QStringLiteral("ID"), l.id}, {QStringLiteral("姓名"), l.name},
                                 {QStringLiteral("修改时间"), textOrNull(l.modified)}});
    // UUID, name and number stay strings even when empty, whereas the modification time, earlier
    // file and reason become null. The action is given twice: as a fixed word to test and as text
    // to show.
    return QJsonObject{{QStringLiteral("候选人UUID"), e.candidate.uuid},
                       {QStringLiteral("姓名"), e.candidate.name},
                       {QStringLiteral("证件号码"), e.candidate.number},
                       {QStringLiteral("修改时间"), textOrNull(e.candidate.modified)},
                       {QStringLiteral("action"), actionName(e.action)},
                       {QStringLiteral("text"), e.actionText()},
                       {QStringLiteral("local"), local},
                       {QStringLiteral("localNewer"), e.localNewer()},
                       {QStringLiteral("earlierFile"), textOrNull(e.earlierFile)},
                       {QStringLiteral("reason"), textOrNull(e.reason)},
                       {QStringLiteral("differences"), diffs}};
}

} // namespace

QStringList ImportPlanReport::lines(const ImportPlan &plan, const CandidateDifferences::Result &differences)
{
    QStringList out{QStringLiteral("数据文件 %1：").arg(plan.file)};
    // A refused file gives just two lines, its name and the refusal; the committee and entries are
    // not looked at.
    if (!plan.read) {
        out << QStringLiteral("  不能导入：%1").arg(indented(plan.refusal));
        return out;
    }
    QString committee = plan.committee.text();
    // An offered committee has three outcomes: taken, left out because the option said no, or left
    // out for the plan's own reason. An empty reason is what marks the second. When nothing is
    // offered, the committee's text stands alone.
    if (plan.committee.offered)
        committee += plan.committee.taken              ? QStringLiteral("将导入（--committee yes）。")
                     : plan.committee.reason.isEmpty() ? QStringLiteral("不导入（--committee no）。")
                                                       : QStringLiteral("不导入：") + plan.committee.reason;
    out << QStringLiteral("  ") + committee;
    for (const ImportPlan::Entry &e : plan.entries) {
        QString line = QStringLiteral("  %1\t%2").arg(e.actionText(), e.label());
        if (!e.candidate.modified.isEmpty())
            line += QStringLiteral("\t数据文件修改时间 %1").arg(e.candidate.modified);
        // The local side is shown only for a replacement with no earlierFile. The parentheses
        // around the conditional are needed: without them the whole sum before it would become the
        // condition.
        if (e.action == ImportPlan::Action::Replace && e.earlierFile.isEmpty())
            line += QStringLiteral("\t本地：%1，修改时间 %2").arg(e.localNames(), e.localModified()) +
                    (e.localNewer() ? QStringLiteral("\t注意：本地数据比数据文件中的新") : QString());
        if (e.action == ImportPlan::Action::Refused)
            line += QStringLiteral("\t%1").arg(indented(e.reason));
        out << line;
        // Several local candidates may answer to one entry, so each gets its own heading with its
        // ID, or a single line when nothing differs.
        for (const CandidateDifference &d : differences.value(exchange::PackageFile::keyOf(e.candidate.uuid))) {
            if (d.same()) {
                out << QStringLiteral("    与本地 ID %1：%2").arg(d.localId).arg(CandidateDifference::sameText());
                continue;
            }
            out << QStringLiteral("    与本地 ID %1 的差异（本地 → 数据文件）：").arg(d.localId);
            // Entries start at two spaces, local candidates at four and single differences at six.
            // Later lines of one message go to four: "a", newline, "b" puts b after four spaces.
            for (const QString &l : d.lines())
                out << QStringLiteral("      ") + indented(l);
        }
    }
    out << QStringLiteral("  合计：%1。").arg(plan.summary());
    return out;
}

QJsonArray ImportPlanReport::json(const QList<ImportPlan> &plans, const QList<CandidateDifferences::Result> &differences)
{
    QJsonArray files;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const ImportPlan &plan = plans.at(i);
        // Stands in when differences is shorter than plans, as with the default empty list: two
        // plans and no differences both use it. It has to be a named object because diffs is a
        // reference that must stay valid until the end of the loop body.
        const CandidateDifferences::Result none;
        const CandidateDifferences::Result &diffs = i < differences.size() ? differences.at(i) : none;
        QJsonArray candidates;
        for (const ImportPlan::Entry &e : plan.entries)
            candidates.append(entryObject(e, diffs));
        // The counts and the candidate array are written for a refused file too, so programs can
        // read each object in the same way.
        files.append(QJsonObject{{QStringLiteral("file"), plan.file},
                                 {QStringLiteral("refusal"), textOrNull(plan.refusal)},
                                 {QStringLiteral("committee"), plan.read ? QJsonValue(committeeObject(plan.committee)) : QJsonValue()},
                                 {QStringLiteral("counts"),
                                  QJsonObject{{QStringLiteral("new"), plan.count(ImportPlan::Action::New)},
                                              {QStringLiteral("replace"), plan.count(ImportPlan::Action::Replace)},
                                              {QStringLiteral("refused"), plan.count(ImportPlan::Action::Refused)}}},
                                 {QStringLiteral("candidates"), candidates}});
    }
    return files;
}

} // namespace ovra::cli
