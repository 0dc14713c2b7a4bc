// The dry run of a replacing import of 1000 candidates into a database of
// 11 000 (10 000 others and the 1000), with the differences of every
// replaced candidate beside the same dry run without them.
#include "BenchRuns.h"
#include "CandidateDifferences.h"
#include "CandidateFactory.h"
#include "Connection.h"
#include "ExchangeQuestions.h"
#include "ExchangeTestSupport.h"
#include "ImportPlanner.h"
#include "PackageExport.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace ovra;

namespace {

// Builds a local database and a package of resubmitted candidates once, then times two dry runs of
// the same import against it. The first import stores the package's candidates locally, the sender
// then changes some of them and exports the same ids again, so the timed plans meet candidates
// already present. Both runs share one read-only connection, and counters filled by the run with
// differences prove that the comparison really took place.
const QString kPassword = QString::fromLatin1(test::kPassword);

struct Yes : exchange::ExchangeQuestions {
    bool ask(Question, const QString &) override { return true; }
    void error(const QString &) override {}
};

struct Resubmitted {
    static constexpr int kLocal = 10000;
    static constexpr int kPackage = 1000;
    // Must stay the first data member: the initialisers of local and package call it, and members
    // are initialised in order of declaration.
    test::TestDatabase t;
    QString local = t.buildDelivered(QStringLiteral("national.mdb"));
    QString package = t.path(QStringLiteral("p1000.mdb"));
    Resubmitted()
    {
        test::setSettings(*db::Connection::open(local, kPassword), QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        {
            auto c = db::Connection::open(local, kPassword);
            test::CandidateFactory factory(*c, {1024, 1, 5});
            db::Transaction transaction(*c);
            // One transaction spans the whole loop, so the 10000 candidates cost one commit rather
            // than one each.
            for (int i = 0; i < kLocal; ++i)
                factory.add(i + 1);
            transaction.commit();
        }
        auto sender = t.delivered(QStringLiteral("sender.mdb"));
        QList<qint64> sent;
        {
            test::CandidateFactory factory(*sender, {16 * 1024, 0, 2});
            db::Transaction transaction(*sender);
            // Numbering goes on after the local candidates, from 10001 to 11000, so the two sets
            // do not share a number.
            for (int i = 0; i < kPackage; ++i)
                sent << factory.add(kLocal + i + 1);
            transaction.commit();
        }
        exchange::PackageExport(*sender, kPassword).write(sent, package);
        {
            auto c = db::Connection::open(local, kPassword);
            Yes answers;
            exchange::PackageImport(*c, answers).importAll(*exchange::PackageFile::open(package, kPassword));
        }
        // sent again after every tenth candidate changed a little
        sender->exec(QStringLiteral("UPDATE 候选人 SET 专业专长 = '再次提交' WHERE ID % 10 = 0"));
        // The blob keeps its length and only its bytes change, so a comparison by size would miss
        // it. Remainder 1 picks other candidates than remainder 0 above.
        sender->exec(QStringLiteral("UPDATE 候选人补充信息 SET 照片 = zeroblob(length(照片)) WHERE 候选人ID % 10 = 1"));
        QFile::remove(package);
        exchange::PackageExport(*sender, kPassword).write(sent, package);
    }
    static Resubmitted &get()
    {
        // Built on the first call and reused after that; the benchmark calls get() before timing
        // starts, so the setup is not measured.
        static Resubmitted r;
        return r;
    }
};

void DryRunWithDifferences1000Of11000(benchmark::State &state)
{
    Resubmitted &r = Resubmitted::get();
    auto receiver = db::Connection::openReadOnly(r.local, kPassword);
    int compared = 0;
    int differing = 0;
    const auto withDifferences = [&] {
        // Reset on every run, so the check at the end sees the counts of one pass and not a sum
        // over the iterations.
        compared = 0;
        differing = 0;
        exchange::ImportPlanner(*receiver).planFiles(
            {r.package}, kPassword, true, false, [&](exchange::PackageFile &package, const exchange::ImportPlan &plan) {
                for (const auto &list : exchange::CandidateDifferences::of(package, *receiver, plan))
                    for (const auto &d : list) {
                        ++compared;
                        differing += d.same() ? 0 : 1;
                    }
            });
    };
    const auto without = [&] { exchange::ImportPlanner(*receiver).planFiles({r.package}, kPassword, true, false); };
    ovra::bench::sideBySide(state, withDifferences, without, 2.0);
    // Of 1000 consecutive ids, 100 end in 0 and 100 end in 1, which makes 200 differing
    // candidates.
    if (compared != Resubmitted::kPackage || differing != 200)
        state.SkipWithError("not every replaced candidate was compared, or the changes were not all found");
}
BENCHMARK(DryRunWithDifferences1000Of11000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(5));

} // namespace

BENCHMARK_MAIN();
