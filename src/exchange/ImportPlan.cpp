/*
 * Settles a worked-out import plan and words it for people. Questions put to a user and fixed
 * answers both end in settle, which decides on the committee first, then on each entry that would
 * replace someone, and turns a declined entry into a refused one in place. Counts and summary are
 * taken from the entries' current actions, so they show the final result only after settling.
 * Nothing here touches a database.
 */
#include "ImportPlan.h"

#include "ExchangeQuestions.h"
#include "PackageImport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

namespace ovra::exchange {

namespace {
const QString kListSeparator = QStringLiteral("、");
} // namespace

QString ImportPlan::Entry::actionText() const
{
    switch (action) {
    case Action::New:
        return QStringLiteral("新增");
    case Action::Replace: {
        // Such an entry is named by its file, because the planner gives it no local candidates and
        // so no ID to show.
        if (!earlierFile.isEmpty())
            return QStringLiteral("替换“%1”中的同一人").arg(earlierFile);
        QStringList ids;
        for (const Local &l : local)
            ids << QString::number(l.id);
        return QStringLiteral("替换本地 ID %1").arg(ids.join(kListSeparator));
    }
    case Action::Refused:
        return QStringLiteral("不导入");
    }
    return {};
}

QString ImportPlan::Entry::localNames() const
{
    QStringList names;
    for (const Local &l : local)
        names << l.name;
    return names.join(kListSeparator);
}

QString ImportPlan::Entry::localModified() const
{
    QStringList times;
    for (const Local &l : local)
        times << l.modified;
    return times.join(kListSeparator);
}

QString ImportPlan::Entry::label() const
{
    // Both values go in through one arg call, so a name that itself contains %2 stays as it is.
    return QStringLiteral("%1[证件号码：%2]").arg(candidate.name, candidate.number);
}

bool ImportPlan::Entry::localNewer() const
{
    const auto parse = [](const QString &text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    const QDateTime theirs = parse(candidate.modified);
    if (action != Action::Replace || !theirs.isValid())
        return false;
    // One later local copy is enough. Equal times do not count and a local time that does not
    // parse is passed over: against 10:00:00 in the package, a local 10:00:00 gives false and
    // 10:00:01 gives true.
    for (const Local &l : local)
        if (const QDateTime ours = parse(l.modified); ours.isValid() && ours > theirs)
            return true;
    return false;
}

// Relies on earlierFile and local only, which settle leaves in place when it changes the action to
// Refused.
QString ImportPlan::keptReason(const Entry &entry)
{
    if (!entry.earlierFile.isEmpty())
        return QStringLiteral("本次先导入的“%1”中已有证件号码相同的候选人，不替换。").arg(entry.earlierFile);
    QStringList who;
    for (const Local &l : entry.local)
        who << QStringLiteral("ID %1 %2").arg(l.id).arg(l.name);
    return QStringLiteral("本地已有证件号码相同的候选人（%1），不替换，保留本地数据。").arg(who.join(kListSeparator));
}

QString ImportPlan::Committee::text() const
{
    if (!carried)
        return QStringLiteral("数据文件不包含提名部门或提名委员会信息。");
    if (!offered)
        return QStringLiteral("数据文件包含提名部门或提名委员会信息，但不会导入：%1").arg(reason);
    const QString department = departmentRows > 0
                                   ? QStringLiteral("用数据文件中的 %1 条部门信息替换本地的部门信息").arg(departmentRows)
                                   : QStringLiteral("删除本地的部门信息（数据文件中没有）");
    const QString what = QStringLiteral("%1，新增 %2 个组，替换本地 %3 个同一标识的组（连同其成员），导入 %4 名成员")
                             .arg(department)
                             .arg(groupsNew)
                             .arg(groupsReplaced)
                             .arg(members);
    return QStringLiteral("数据文件包含提名部门或提名委员会信息；导入它们将%1。").arg(what);
}

void ImportPlan::settle(const std::function<bool()> &takeCommittee, const std::function<bool(const Entry &)> &replace)
{
    // The short circuit keeps the question from being asked when the committee is not on offer.
    committee.taken = committee.offered && takeCommittee();
    for (Entry &e : entries) {
        if (e.action == Action::Replace && !replace(e)) {
            e.action = Action::Refused;
            e.reason = keptReason(e);
        }
    }
    // the committee travels with the candidates of its file, never alone
    if (committee.taken && count(Action::New) + count(Action::Replace) == 0) {
        // This can be judged only after the loop, when the refusals are in: two replacements both
        // declined and no new candidate give 0 + 0, so the yes to the committee is withdrawn.
        committee.taken = false;
        committee.reason = withoutCandidatesText();
    }
}

QString ImportPlan::withoutCandidatesText()
{
    return QStringLiteral("本数据文件中没有候选人被导入，提名部门和提名委员会信息也不导入。");
}

void ImportPlan::answer(ExchangeQuestions &questions)
{
    // A fresh Questioning confines an answer for all to this one plan; the other overload carries
    // it from file to file.
    Questioning run;
    answer(questions, run);
}

void ImportPlan::answer(ExchangeQuestions &questions, Questioning &run)
{
    using Q = ExchangeQuestions::Question;
    using A = ExchangeQuestions::Answer;
    const QString fileLine = run.severalFiles ? QStringLiteral("\n数据文件：%1").arg(QFileInfo(file).fileName()) : QString();
    // Taken before settle runs, since settle lowers this count itself as it refuses entries.
    int left = count(Action::Replace);
    settle([&] { return questions.ask(Q::Committee, PackageImport::committeeQuestion() + fileLine); },
           [&](const Entry &e) {
               // Lowered before the question, so that it counts the replacements after this one:
               // with three of them the calls see 2, 1 and 0. It must also drop when an earlier
               // answer already decides.
               --left;
               if (run.replaceAll)
                   return *run.replaceAll;
               QString text = PackageImport::replaceQuestion(e.candidate.name, e.candidate.number) + fileLine;
               if (left > 0)
                   text += QStringLiteral("\n本数据文件中另有 %1 名候选人的信息已存在，选“全部是”或“全部否”可一并回答。").arg(left);
               // The last replacement of a file still offers an answer for all when files follow,
               // because run takes that answer on to them.
               switch (questions.askInRow(Q::Replace, text, left > 0 || run.moreFiles)) {
               case A::YesToAll:
                   run.replaceAll = true;
                   return true;
               case A::NoToAll:
                   run.replaceAll = false;
                   return false;
               case A::Yes:
                   return true;
               case A::No:
                   break;
               }
               return false;
           });
}

void ImportPlan::decide(bool replace, bool takeCommittee)
{
    settle([takeCommittee] { return takeCommittee; }, [replace](const Entry &) { return replace; });
}

int ImportPlan::count(Action action) const
{
    int n = 0;
    for (const Entry &e : entries)
        n += e.action == action ? 1 : 0;
    return n;
}

QString ImportPlan::summary() const
{
    return QStringLiteral("新增 %1 名，替换 %2 名，不导入 %3 名")
        .arg(count(Action::New))
        .arg(count(Action::Replace))
        .arg(count(Action::Refused));
}

} // namespace ovra::exchange
