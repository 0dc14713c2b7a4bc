// Export and import of 500 complete candidates beside a plain attached copy
// of the same fourteen tables; the completeness check of 1000 candidates.
#include "CandidateFactory.h"
#include "CompletenessCheck.h"
#include "Connection.h"
#include "ExchangeQuestions.h"
#include "PackageExport.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "PackageTables.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace ovra;

namespace {

const QString kPassword = QString::fromLatin1(test::kPassword);
constexpr int kCandidates = 500;
constexpr int kBlobBytes = 64 * 1024; // photograph and achievements document, each

struct NoQuestions : exchange::ExchangeQuestions {
    bool ask(Question, const QString &) override { return true; }
    void error(const QString &) override {}
};

// One sender with 500 complete candidates (every list at its row limit),
// its package and an empty receiver to copy, made once for all benchmarks.
struct Fixture {
    test::TestDatabase t;
    std::unique_ptr<db::Connection> sender = t.delivered(QStringLiteral("sender.mdb"));
    QList<qint64> ids;
    QString package = t.path(QStringLiteral("package.mdb"));
    QString emptyReceiver = t.buildDelivered(QStringLiteral("receiver-template.mdb"));
    Fixture()
    {
        test::CandidateFactory factory(*sender, {kBlobBytes, 0, 2});
        db::Transaction transaction(*sender);
        for (int i = 0; i < kCandidates; ++i)
            ids << factory.add(i + 1);
        transaction.commit();
        exchange::PackageExport(*sender, kPassword).write(ids, package);
    }
    static Fixture &get()
    {
        static Fixture f;
        return f;
    }
};

void PlainAttachedCopy(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const QString target = f.t.path(QStringLiteral("plain.mdb"));
    const QStringList tables = QStringList{exchange::PackageTables::candidates()} + exchange::PackageTables::children();
    for (auto _ : state) {
        db::Connection::create(target, kPassword);
        f.sender->exec(QStringLiteral("ATTACH DATABASE :F AS pkg KEY :K"), {{QStringLiteral("F"), target}, {QStringLiteral("K"), kPassword}});
        {
            db::Transaction transaction(*f.sender);
            for (const QString &t : tables)
                f.sender->execScript(QStringLiteral("CREATE TABLE pkg.%1 AS SELECT * FROM main.%1").arg(t));
            transaction.commit();
        }
        f.sender->execScript(QStringLiteral("DETACH DATABASE pkg"));
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(PlainAttachedCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void Export500(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const QString target = f.t.path(QStringLiteral("export.mdb"));
    for (auto _ : state) {
        exchange::PackageExport(*f.sender, kPassword).write(f.ids, target);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(Export500)->Unit(benchmark::kMillisecond)->Iterations(3);

void Import500(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const QString target = f.t.path(QStringLiteral("receiver.mdb"));
    NoQuestions answers;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::copy(f.emptyReceiver, target);
        auto receiver = db::Connection::open(target, kPassword);
        state.ResumeTiming();
        const auto package = exchange::PackageFile::open(f.package, kPassword);
        const auto result = exchange::PackageImport(*receiver, answers).importAll(*package);
        if (result.added != kCandidates)
            state.SkipWithError("not every candidate was imported");
    }
}
BENCHMARK(Import500)->Unit(benchmark::kMillisecond)->Iterations(3);

void Check1000(benchmark::State &state)
{
    test::TestDatabase t;
    auto c = t.delivered();
    QList<qint64> ids;
    {
        test::CandidateFactory factory(*c, {256, 2, 2});
        db::Transaction transaction(*c);
        for (int i = 0; i < 1000; ++i)
            ids << factory.add(i + 1);
        transaction.commit();
    }
    for (auto _ : state) {
        int lines = 0;
        exchange::CompletenessCheck(*c, kPassword).run(ids, [&](const QString &) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(Check1000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
