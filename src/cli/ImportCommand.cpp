/*
 * Imports packages or, with --dry-run, reports what such an import would do. Both ways share the
 * option checks and take their answers from OptionAnswers. The real import runs through
 * PackageImport, while the dry run plans through ImportPlanner and compares candidates in a
 * callback that receives each package. The plans and comparisons are then put back in step and
 * given to ImportPlanReport.
 */
#include "ImportCommand.h"

#include "CandidateDifferences.h"
#include "Connection.h"
#include "ImportPlanReport.h"
#include "ImportPlanner.h"
#include "OptionAnswers.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "TerminalProgress.h"

#include <QCommandLineParser>
#include <QDir>

#include <optional>

namespace ovra::cli {

namespace {
// yes / no, or an empty optional for anything else
std::optional<bool> answer(const QString &text)
{
    // The comparison is exact: "Yes" or an empty value gives no answer and ends as a usage error
    // in execute.
    if (text == QLatin1String("yes"))
        return true;
    if (text == QLatin1String("no"))
        return false;
    return std::nullopt;
}
} // namespace

QList<QCommandLineOption> ImportCommand::commandOptions() const
{
    return {{QStringLiteral("replace"), QStringLiteral("已有相同证件号码的候选人时是否替换（yes 或 no，默认 no）。"),
             QStringLiteral("yes|no"), QStringLiteral("no")},
            {QStringLiteral("committee"), QStringLiteral("同一遴选部门的数据包中的部门信息和委员会是否导入（yes 或 no，默认 no）。"),
             QStringLiteral("yes|no"), QStringLiteral("no")},
            {QStringLiteral("dry-run"), QStringLiteral("只列出导入将做什么（新增、替换本地哪名候选人、不导入及原因，委员会数据如何处理），"
                                                       "不改变任何数据，也不做备份。")},
            formatOption()};
}

int ImportCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    const auto replace = answer(parser.value(QStringLiteral("replace")));
    const auto committee = answer(parser.value(QStringLiteral("committee")));
    // This tests whether an answer is present, not what it is: "no" is an optional holding false
    // and passes.
    if (!replace || !committee)
        return usageError(name(), QStringLiteral("--replace 和 --committee 只接受 yes 或 no。"));
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return usageError(name(), QStringLiteral("请给出至少一个数据包文件。"));
    QString formatError;
    const bool json = wantsJson(parser, &formatError);
    if (!formatError.isEmpty())
        return usageError(name(), formatError);
    if (parser.isSet(QStringLiteral("dry-run")))
        return dryRun(files, database, *replace, *committee, json);
    // The dry run has already returned, so a request for JSON that gets this far belongs to a real
    // import, which prints text only.
    if (json)
        return usageError(name(), QStringLiteral("--format json 只用于 --dry-run。"));

    // The importer is given both answers and progress, so they are declared first and outlive it.
    OptionAnswers answers(*replace, *committee);
    TerminalProgress progress;
    exchange::PackageImport importer(database, answers);
    importer.setProgress(&progress);
    const auto result = importer.importFiles(files, packagePassword());
    if (!result.backup.isEmpty())
        printOut(QStringLiteral("导入前的数据已备份到 %1").arg(QDir::toNativeSeparators(result.backup)));
    // The counts are printed before failed files are looked at, so a partly successful import
    // still tells what it changed although it ends in Failure.
    printOut(QStringLiteral("新增 %1 名候选人，替换 %2 名，保留本地 %3 名%4。")
                 .arg(result.added)
                 .arg(result.replaced)
                 .arg(result.skipped)
                 .arg(result.committee ? QStringLiteral("，已导入部门信息和委员会") : QString()));
    if (result.failedFiles > 0) {
        printError(QStringLiteral("%1 个数据包未能导入。").arg(result.failedFiles));
        return Failure;
    }
    printOut(QStringLiteral("数据导入完成"));
    return Success;
}

// With --dry-run the base class opens the file read-only and does not enable backups; without it
// both differ, so the answer must depend on the parser.
bool ImportCommand::changesNothing(QCommandLineParser &parser) const { return parser.isSet(QStringLiteral("dry-run")); }

int ImportCommand::dryRun(const QStringList &files, db::Connection &database, bool replace, bool committee, bool json)
{
    // reads only: no write lock, no backup
    QList<exchange::CandidateDifferences::Result> read; // one per file that was read, in order
    QStringList failures;
    OptionAnswers asker(replace, committee);
    const QList<exchange::ImportPlan> plans = exchange::ImportPlanner(database).planFiles(
        files, packagePassword(), replace, committee, [&](exchange::PackageFile &package, const exchange::ImportPlan &plan) {
            try {
                // When the comparison throws, nothing has been appended yet, so the empty result
                // added by the handler keeps one entry per call.
                read << exchange::CandidateDifferences::of(package, database, plan);
            } catch (const std::exception &) {
                // the plan stands; only the comparison is missing
                read << exchange::CandidateDifferences::Result();
                failures << QStringLiteral("数据文件 %1 与本地数据的差异无法比较：%2").arg(plan.file, exchange::PackageImport::failureText());
            }
        },
        [&asker](const QString &fileName) { return asker.packagePassword(fileName); });
    // Files that were not read have no entry in read, so the results are spread out again to match
    // plans by position. With three plans of which the second was not read, r1 and r3 become r1,
    // empty, r3. The isEmpty test guards takeFirst, which needs a non-empty list.
    QList<exchange::CandidateDifferences::Result> differences;
    for (const exchange::ImportPlan &plan : plans)
        differences << (plan.read && !read.isEmpty() ? read.takeFirst() : exchange::CandidateDifferences::Result());
    // A failed comparison is reported in either format and turns the status into Failure, but the
    // plan is still printed.
    for (const QString &f : failures)
        printError(f);
    if (json) {
        printJson(ImportPlanReport::json(plans, differences));
        return failures.isEmpty() ? Success : Failure;
    }
    int added = 0;
    int replaced = 0;
    int refused = 0;
    // The loop above added one result per plan, so the same index is valid in both lists.
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const exchange::ImportPlan &plan = plans.at(i);
        for (const QString &line : ImportPlanReport::lines(plan, differences.at(i)))
            printOut(line);
        added += plan.count(exchange::ImportPlan::Action::New);
        replaced += plan.count(exchange::ImportPlan::Action::Replace);
        refused += plan.count(exchange::ImportPlan::Action::Refused);
    }
    printOut(QStringLiteral("试运行：将新增 %1 名候选人，替换 %2 名，不导入 %3 名。本地数据没有改变。").arg(added).arg(replaced).arg(refused));
    return failures.isEmpty() ? Success : Failure;
}

} // namespace ovra::cli
