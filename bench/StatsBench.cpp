// 统计分析 on a national collection of 10 000 candidates (a few hundred
// units, every division, ages from 40 to 80, one in three incomplete),
// beside the candidate list opened on the same database as the baseline.
#include "CandidateFactory.h"
#include "CandidateSelection.h"
#include "CandidateStats.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "Dialogs.h"
#include "TBasePage.h"
#include "TGlobalData.h"
#include "TPageCandList.h"
#include "TPageStats.h"
#include "Transaction.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ovra;

namespace {

constexpr int kCandidates = 10000;

struct Environment {
    Environment()
    {
        const QString path = dir.filePath(QStringLiteral("stats.mdb"));
        QFile::copy(QStringLiteral(OVRA_FIXTURE_DB), path);
        // QFile::copy carries over the permissions of its source, so a read-only fixture would
        // give a copy that cannot be filled.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        data.open(path, QStringLiteral("482915"));
        db::Connection &c = data.connection();
        {
            db::Transaction t(c);
            // The fixture's own candidates go first: StatsTables10000 expects a total of exactly
            // kCandidates.
            c.exec(QStringLiteral("DELETE FROM 候选人"));
            for (int i = 0; i < kCandidates; ++i) {
                const int channel = i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 5;
                // The remainders spread the values evenly and give the same data on every run. For
                // i = 301: channel 2, 男, born 1968, division 5, unit 澄川第1学会, degree 1.
                test::CandidateFactory(c, {64, 1, channel})
                    .add(i + 1, {{QStringLiteral("性别"), i % 4 == 0 ? QStringLiteral("女") : QStringLiteral("男")},
                                 {QStringLiteral("出生日期"), QStringLiteral("%1-06-01 00:00:00").arg(1947 + i % 40)},
                                 {QStringLiteral("拟提名学部ID"), 1 + i % 9},
                                 {QStringLiteral("推荐单位名称"), QStringLiteral("澄川第%1学会").arg(i % 300)},
                                 {QStringLiteral("最高学位ID"), 1 + i % 7}});
            }
            // Goes by the stored ID, not by i: the rows with ID 3, 6, 9 and so on lose their 民族ID.
            c.exec(QStringLiteral("UPDATE 候选人 SET 民族ID = NULL WHERE ID % 3 = 0"));
            t.commit();
        }
        widgets::Dialogs::setTestMode(true);
    }
    // Declared before data, so it is destroyed after it: the directory is removed only when the
    // global data that opened the file in it is gone.
    QTemporaryDir dir;
    shell::TGlobalData data;
};

Environment &environment()
{
    // Built on the first call, whichever benchmark a filter lets run first, and shared by the
    // rest. The benchmarks call it ahead of their timed loops, so filling the database is not
    // measured.
    static Environment e;
    return e;
}

template <class Page>
void openPage()
{
    std::unique_ptr<shell::TBasePage> page(shell::TBasePage::create<Page>(nullptr, 0));
    page->resize(933, 700);
    page->show();
    // Handles the paint events that show() has queued, so the drawing falls within the measured
    // time, as does the page's destruction at the end of the scope.
    QApplication::processEvents();
}

} // namespace

// the statements alone: the completeness once, then every grouping
static void StatsTables10000(benchmark::State &state)
{
    db::Connection &c = environment().data.connection();
    int total = 0;
    for (auto _ : state) {
        // A new object in every pass, so nothing kept in it by the pass before can shorten this
        // one.
        management::CandidateStats stats(c);
        total = stats.tables({}).first().total();
    }
    // Checked after the loop, on the total of the last pass, to keep the comparison out of the
    // timing.
    if (total != kCandidates)
        state.SkipWithError("not every candidate counted");
}
BENCHMARK(StatsTables10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// what the groupings build on: the completeness rules' counts
static void FailingCounts10000(benchmark::State &state)
{
    db::Connection &c = environment().data.connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            nomination::CompletenessRules::failingCounts(c, nomination::CandidateSelection::notDeleted()).size());
}
BENCHMARK(FailingCounts10000)->Unit(benchmark::kMillisecond)->Iterations(5);

static void Refresh10000(benchmark::State &state)
{
    management::CandidateStats stats(environment().data.connection());
    for (auto _ : state)
        stats.refresh();
}
BENCHMARK(Refresh10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// a change of a filter: the groupings again, the completeness kept
static void StatsFilter10000(benchmark::State &state)
{
    // Made once outside the loop, unlike in StatsTables10000, so later passes can use what the
    // object has kept.
    management::CandidateStats stats(environment().data.connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(stats.tables({2, 0, management::StatsFilter::OnlyIncomplete}).size());
}
BENCHMARK(StatsFilter10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// the page opened and shown, charts drawn
static void OpenStatsPage10000(benchmark::State &state)
{
    // Called for its effect alone: the database is opened and filled before the first page is
    // timed.
    environment();
    for (auto _ : state)
        openPage<management::TPageStats>();
}
BENCHMARK(OpenStatsPage10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// the baseline: the candidate list on the same 10 000
static void OpenCandidateList10000(benchmark::State &state)
{
    environment();
    for (auto _ : state)
        openPage<candidates::TPageCandList>();
}
BENCHMARK(OpenCandidateList10000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
