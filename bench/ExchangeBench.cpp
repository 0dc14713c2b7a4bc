// Export and import of 500 complete candidates beside a plain attached copy
// of the same fourteen tables; the completeness check of 1000 candidates.
// At a national scale: a database of 10 000 candidates, a replacing import
// of 1000 (among 0, 10 000 or 20 000 others), with and without the dated
// backup it makes first, beside the import of the same package into an empty
// database (and
// beside the same replacing import without indexes, and beside its dry run
// and the plan the import page shows), a folder of 50
// packages in one run, the check of all 10 000; the import's two ways of
// writing side by side. The dated backup of the three holding databases
// beside a plain copy of the file, and what each of its steps costs.
// The candidate list's reading of 10 000 candidates, without (as before) and
// with the completeness of each (the 材料 column), side by side, and the
// latter once more without the indexes the rules read from.
#include "BackgroundIntegrityCheck.h"
#include "BackupPolicy.h"
#include "BackupRecord.h"
#include "BackupStore.h"
#include "BenchRuns.h"
#include "CandidateFactory.h"
#include "CandidateCount.h"
#include "CompletenessCheck.h"
#include "DerivedKey.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "ExchangeQuestions.h"
#include "ImportPlanTable.h"
#include "IntegrityCheck.h"
#include "ImportPlanner.h"
#include "LocalDatabase.h"
#include "LockedFileCopy.h"
#include "OnlineBackup.h"
#include "PackageExport.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "PackageTables.h"
#include "PartFile.h"
#include "PlausibilityHints.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "ExchangeTestSupport.h"
#include "Schema.h"
#include "Statement.h"
#include "Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <benchmark/benchmark.h>

#include <map>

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
        test::setSettings(*db::Connection::open(emptyReceiver, kPassword), QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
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
BENCHMARK(PlainAttachedCopy)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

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
BENCHMARK(Export500)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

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
BENCHMARK(Import500)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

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
BENCHMARK(Check1000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(5));

// A national database of 10 000 candidates; a package of 1000 other
// complete candidates, also split into 50 packages of 20; an empty receiver
// and one that already holds the 1000.
struct Scale {
    static constexpr int kLocal = 10000;
    static constexpr int kPackage = 1000;
    // a Word 97 achievements document of a few pages (the empty template is 11 KB)
    static constexpr int kDocumentBytes = 48 * 1024;
    test::TestDatabase t;
    QString national = t.buildDelivered(QStringLiteral("national.mdb"));
    QString national20000 = t.path(QStringLiteral("national20000.mdb"));
    QString empty = t.buildDelivered(QStringLiteral("empty.mdb"));
    QString holding = t.path(QStringLiteral("holding.mdb"));
    // the 1000 among 10 000 and 20 000 others
    QString holding10000 = t.path(QStringLiteral("holding10000.mdb"));
    QString holding20000 = t.path(QStringLiteral("holding20000.mdb"));
    QString holdingWithoutIndexes = t.path(QStringLiteral("holding-noindex.mdb"));
    QString package = t.path(QStringLiteral("p1000.mdb"));
    QStringList folder;
    QList<qint64> nationalIds;
    Scale()
    {
        for (const QString &path : {national, empty})
            test::setSettings(*db::Connection::open(path, kPassword), QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        {
            auto c = db::Connection::open(national, kPassword);
            test::CandidateFactory factory(*c, {1024, 1, 5, kDocumentBytes});
            db::Transaction transaction(*c);
            for (int i = 0; i < kLocal; ++i)
                nationalIds << factory.add(i + 1);
            transaction.commit();
        }
        QFile::copy(national, national20000);
        {
            auto c = db::Connection::open(national20000, kPassword);
            test::CandidateFactory factory(*c, {1024, 1, 5, kDocumentBytes});
            db::Transaction transaction(*c);
            for (int i = 0; i < kLocal; ++i)
                factory.add(kLocal + kPackage + i + 1);
            transaction.commit();
        }
        auto sender = t.delivered(QStringLiteral("scale-sender.mdb"));
        QList<qint64> sent;
        {
            test::CandidateFactory factory(*sender, {16 * 1024, 0, 2});
            db::Transaction transaction(*sender);
            for (int i = 0; i < kPackage; ++i)
                sent << factory.add(kLocal + i + 1);
            transaction.commit();
        }
        exchange::PackageExport(*sender, kPassword).write(sent, package);
        for (int p = 0; p < 50; ++p) {
            folder << t.path(QStringLiteral("folder-%1.mdb").arg(p));
            exchange::PackageExport(*sender, kPassword).write(sent.mid(p * 20, 20), folder.last());
        }
        QFile::copy(empty, holding);
        {
            auto c = db::Connection::open(holding, kPassword);
            NoQuestions answers;
            exchange::PackageImport(*c, answers).importAll(*exchange::PackageFile::open(package, kPassword));
        }
        for (const auto &[from, to] : {std::pair{national, holding10000}, std::pair{national20000, holding20000}}) {
            QFile::copy(from, to);
            auto c = db::Connection::open(to, kPassword);
            NoQuestions answers;
            exchange::PackageImport(*c, answers).importAll(*exchange::PackageFile::open(package, kPassword));
        }
        QFile::copy(holding, holdingWithoutIndexes);
        auto c = db::Connection::open(holdingWithoutIndexes, kPassword);
        for (const db::SchemaTable &table : db::Schema::delivered().tables())
            for (const QStringList &columns : table.indexes)
                c->execScript(QStringLiteral("DROP INDEX IF EXISTS %1").arg(db::Connection::quoteIdentifier(db::Schema::indexName(table, columns))));
    }
    static Scale &get()
    {
        static Scale s;
        return s;
    }
};

// Imports `files` into a fresh copy of `base` per iteration (the copy untimed).
void importInto(benchmark::State &state, const QString &base, const QStringList &files, int expected)
{
    Scale &s = Scale::get();
    const QString target = s.t.path(QStringLiteral("target.mdb"));
    NoQuestions answers;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        QFile::copy(base, target);
        auto receiver = db::Connection::open(target, kPassword);
        state.ResumeTiming();
        const auto result = exchange::PackageImport(*receiver, answers).importFiles(files, kPassword);
        if (result.added + result.replaced != expected || result.failedFiles > 0)
            state.SkipWithError("not every candidate was imported");
    }
}

// The yardstick of an import: the same package's rows copied by plain SQL
// into the receiver, in one transaction, the candidates' new keys mapped for
// their rows through a temporary table.
void plainCopy(db::Connection &receiver, const QStringList &packages)
{
    const auto columnsOf = [&](const QString &table, const QString &prefix, const QString &ownerColumn) {
        QStringList columns;
        for (const QString &c : receiver.tableColumns(table))
            if (c != QStringLiteral("ID"))
                columns << (c == ownerColumn ? QStringLiteral("m.new") : prefix + c);
        return columns.join(QLatin1Char(','));
    };
    for (const QString &package : packages) {
        receiver.exec(QStringLiteral("ATTACH DATABASE :F AS pkg KEY :K"), {{QStringLiteral("F"), package}, {QStringLiteral("K"), kPassword}});
        {
            db::Transaction transaction(receiver);
            const qint64 before = receiver.scalar(QStringLiteral("SELECT coalesce(max(ID),0) FROM main.候选人")).toLongLong();
            QStringList names = receiver.tableColumns(QStringLiteral("候选人"));
            names.removeAll(QStringLiteral("ID"));
            receiver.execScript(QStringLiteral("INSERT INTO main.候选人 (%1) SELECT %1 FROM pkg.候选人 ORDER BY ID").arg(names.join(QLatin1Char(','))));
            receiver.execScript(QStringLiteral("CREATE TEMP TABLE m(old INTEGER PRIMARY KEY, new INTEGER);"
                                               "INSERT INTO m SELECT p.ID, l.ID FROM main.候选人 l JOIN pkg.候选人 p ON p.候选人UUID = l.候选人UUID"
                                               " WHERE l.ID > %1")
                                    .arg(before));
            for (const QString &table : exchange::PackageTables::children()) {
                QStringList target = receiver.tableColumns(table);
                target.removeAll(QStringLiteral("ID"));
                receiver.execScript(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM pkg.%1 t JOIN m ON m.old = t.候选人ID")
                                        .arg(table, target.join(QLatin1Char(',')), columnsOf(table, QStringLiteral("t."), QStringLiteral("候选人ID"))));
            }
            receiver.execScript(QStringLiteral("DROP TABLE temp.m"));
            transaction.commit();
        }
        receiver.execScript(QStringLiteral("DETACH DATABASE pkg"));
    }
}

// Our import and the plain copy of the same files, each into a fresh copy of
// `base` (the copy untimed), in turn; `limit` is the goal for their ratio.
void importBesidePlainCopy(benchmark::State &state, const QString &base, const QStringList &files, double limit)
{
    Scale &s = Scale::get();
    const QString target = s.t.path(QStringLiteral("paired.mdb"));
    std::unique_ptr<db::Connection> receiver;
    NoQuestions answers;
    bool complete = true;
    ovra::bench::sideBySide(
        state,
        [&] {
            const auto result = exchange::PackageImport(*receiver, answers).importFiles(files, kPassword);
            complete = complete && result.failedFiles == 0 && result.added + result.replaced == Scale::kPackage;
        },
        [&] { plainCopy(*receiver, files); }, limit,
        [&] {
            receiver.reset();
            QFile::remove(target);
            QFile::copy(base, target);
            receiver = db::Connection::open(target, kPassword);
        });
    if (!complete)
        state.SkipWithError("not every candidate was imported");
}

// at 0, 10 000 and 20 000 local candidates: the ratio must not grow with the receiver
void ImportBesidePlainCopy(benchmark::State &state)
{
    Scale &s = Scale::get();
    const QString base = state.range(0) == 0 ? s.empty : state.range(0) == Scale::kLocal ? s.national : s.national20000;
    importBesidePlainCopy(state, base, {s.package}, 1.3);
}
BENCHMARK(ImportBesidePlainCopy)->ArgName("local")->Arg(0)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

void FolderOf50BesidePlainCopy(benchmark::State &state)
{
    importBesidePlainCopy(state, Scale::get().national, Scale::get().folder, 1.3);
}
BENCHMARK(FolderOf50BesidePlainCopy)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// replacing the 1000 (among 0, 10 000 or 20 000 others) beside importing
// them into an empty database; with the dated backup made before replacing
// (backup:1), whose cost grows with the local database by design, and without
// it (backup:0), the import's own work that the goal is about
void ReplacingBesideIntoEmpty(benchmark::State &state)
{
    Scale &s = Scale::get();
    const QString holding = state.range(0) == 0 ? s.holding : state.range(0) == Scale::kLocal ? s.holding10000 : s.holding20000;
    const bool backup = state.range(1) == 1;
    const nomination::BackupStore store(s.t.path(QStringLiteral("paired.mdb")), s.t.path(QStringLiteral("backups")),
                                        nomination::BackupRetention(3, 1));
    const QString target = s.t.path(QStringLiteral("paired.mdb"));
    std::unique_ptr<db::Connection> receiver;
    NoQuestions answers;
    bool complete = true;
    const auto into = [&](const QString &base) {
        receiver.reset();
        QFile::remove(target);
        QFile::copy(base, target);
        receiver = db::Connection::open(target, kPassword);
    };
    bool replacing = true;
    ovra::bench::sideBySide(
        state,
        [&] {
            if (backup)
                nomination::BackupPolicy::enable(store, kPassword);
            const auto result = exchange::PackageImport(*receiver, answers).importFiles({s.package}, kPassword);
            nomination::BackupPolicy::disable();
            complete = complete && result.replaced == Scale::kPackage && result.backup.isEmpty() != backup;
        },
        [&] {
            const auto result = exchange::PackageImport(*receiver, answers).importFiles({s.package}, kPassword);
            complete = complete && result.added == Scale::kPackage;
        },
        1.2,
        [&] {
            into(replacing ? holding : s.empty);
            replacing = !replacing;
        });
    if (!complete)
        state.SkipWithError("not every candidate was imported");
}
BENCHMARK(ReplacingBesideIntoEmpty)
    ->ArgNames({"local", "backup"})
    ->ArgsProduct({{0, Scale::kLocal, 2 * Scale::kLocal}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(ovra::bench::runs(3));

// The dated backup that a replacing import makes first, under the import's
// unused write lock, beside a plain copy of the same file (written and
// synced, as a backup must be), at 1000, 11 000 and 21 000 candidates.
const QString &holdingOf(Scale &s, int64_t local)
{
    return local == 0 ? s.holding : local == Scale::kLocal ? s.holding10000 : s.holding20000;
}

void BackupBesidePlainCopy(benchmark::State &state)
{
    Scale &s = Scale::get();
    const QString folder = s.t.path(QStringLiteral("backup-bench"));
    const nomination::BackupStore store(holdingOf(s, state.range(0)), folder, nomination::BackupRetention(1, 0));
    auto source = db::Connection::open(holdingOf(s, state.range(0)), kPassword);
    const QString plain = s.t.path(QStringLiteral("plain-copy.mdb"));
    bool sound = true;
    ovra::bench::sideBySide(
        state,
        [&] {
            db::Transaction lock(*source);
            nomination::BackupStore copy = store;
            sound = sound && copy.make(*source, kPassword, QStringLiteral("bench")).state ==
                                 nomination::BackupEntry::State::Sound;
        },
        [&] {
            QString why;
            sound = sound && QFile::copy(source->path(), plain) && db::PartFile::sync(plain, &why);
        },
        2.0,
        [&] {
            QFile::remove(plain);
            QDir(folder).removeRecursively();
        });
    if (!sound)
        state.SkipWithError("no sound backup");
}
BENCHMARK(BackupBesidePlainCopy)->ArgName("local")->Arg(0)->Arg(Scale::kLocal)->Arg(2 * Scale::kLocal)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// What each step of a backup costs, in ms, on the file of 1000, 11 000 or
// 21 000 candidates under the write lock: the engine's way (a reader of its
// own with its key derivation, the online backup, the copy opened again with
// another derivation, its quick_check, the count, the SHA-256 read) and the
// byte copy (copied and hashed in one read, opened with the derived key,
// quick_check, count), beside a plain copy of the file.
void BackupSteps(benchmark::State &state)
{
    Scale &s = Scale::get();
    auto source = db::Connection::open(holdingOf(s, state.range(0)), kPassword);
    const QString copy = s.t.path(QStringLiteral("step-copy.mdb"));
    const QString plain = s.t.path(QStringLiteral("plain-copy.mdb"));
    std::map<std::string, double> ms;
    QElapsedTimer clock;
    const auto step = [&](const char *name, const std::function<void()> &work) {
        clock.start();
        work();
        ms[name] += double(clock.nsecsElapsed()) / 1e6;
    };
    bool sound = true;
    for (auto _ : state) {
        QFile::remove(copy);
        QFile::remove(plain);
        db::Transaction lock(*source);
        std::unique_ptr<db::Connection> reader;
        step("engine_key", [&] { reader = db::Connection::openReadOnly(source->path(), kPassword); });
        step("engine_backup", [&] { db::OnlineBackup::toNewFile(*reader, copy, kPassword); });
        reader.reset();
        std::unique_ptr<db::Connection> check;
        step("engine_reopen", [&] { check = db::Connection::openReadOnly(copy, kPassword); });
        step("engine_check", [&] { sound = db::IntegrityCheck::sound(*check) && sound; });
        step("engine_count", [&] { sound = nomination::CandidateCount::of(*check) > 0 && sound; });
        check.reset();
        step("engine_sha256", [&] { sound = !nomination::BackupRecord::checksumOf(copy).isEmpty() && sound; });
        QFile::remove(copy);
        step("bytes_copy_sha256", [&] { sound = !db::LockedFileCopy::copy(*source, copy).isEmpty() && sound; });
        step("bytes_open", [&] {
            check = db::Connection::openReadOnly(copy, QString::fromLatin1(db::DerivedKey::of(*source)));
        });
        step("bytes_check", [&] { sound = db::IntegrityCheck::sound(*check) && sound; });
        step("bytes_count", [&] { sound = nomination::CandidateCount::of(*check) > 0 && sound; });
        check.reset();
        QString why;
        step("bytes_sync", [&] { sound = db::PartFile::sync(copy, &why) && sound; });
        step("plain_cp_sync", [&] { sound = QFile::copy(source->path(), plain) && db::PartFile::sync(plain, &why) && sound; });
    }
    const double n = double(state.iterations());
    double engine = 0;
    double bytes = 0;
    for (const auto &[name, total] : ms) {
        state.counters[name] = total / n;
        (name.rfind("engine_", 0) == 0 ? engine : name.rfind("bytes_", 0) == 0 ? bytes : engine) += name.rfind("plain", 0) == 0 ? 0 : total / n;
    }
    state.counters["engine_ms"] = engine;
    state.counters["bytes_ms"] = bytes;
    state.counters["engine_per_cp"] = engine / (ms["plain_cp_sync"] / n);
    state.counters["bytes_per_cp"] = bytes / (ms["plain_cp_sync"] / n);
    state.counters["MiB"] = double(QFileInfo(source->path()).size()) / (1 << 20);
    if (!sound)
        state.SkipWithError("a step failed");
}
BENCHMARK(BackupSteps)->ArgName("local")->Arg(0)->Arg(Scale::kLocal)->Arg(2 * Scale::kLocal)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// The 1000 written a part at a time with one statement per table beside
// candidate by candidate, into an empty database and replacing them all.
void TogetherBesideOneByOne(benchmark::State &state)
{
    Scale &s = Scale::get();
    const bool replacing = state.range(0) == 1;
    const QString target = s.t.path(QStringLiteral("paired.mdb"));
    std::unique_ptr<db::Connection> receiver;
    NoQuestions answers;
    bool complete = true;
    const auto import = [&](exchange::PackageImport::Copy copy) {
        exchange::PackageImport importer(*receiver, answers);
        importer.setCopy(copy);
        const auto result = importer.importFiles({s.package}, kPassword);
        complete = complete && result.added + result.replaced == Scale::kPackage && result.failedFiles == 0;
    };
    ovra::bench::sideBySide(
        state, [&] { import(exchange::PackageImport::Copy::Together); }, [&] { import(exchange::PackageImport::Copy::OneByOne); }, 1.0,
        [&] {
            receiver.reset();
            QFile::remove(target);
            QFile::copy(replacing ? s.holding : s.empty, target);
            receiver = db::Connection::open(target, kPassword);
        });
    if (!complete)
        state.SkipWithError("not every candidate was imported");
}
BENCHMARK(TogetherBesideOneByOne)->ArgName("replacing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

void Import1000IntoEmpty(benchmark::State &state) { importInto(state, Scale::get().empty, {Scale::get().package}, Scale::kPackage); }
BENCHMARK(Import1000IntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

void ReplacingImport1000(benchmark::State &state) { importInto(state, Scale::get().holding, {Scale::get().package}, Scale::kPackage); }
BENCHMARK(ReplacingImport1000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// The dry run of the same replacing import: the plan alone, nothing written.
void DryRunReplacing1000(benchmark::State &state)
{
    Scale &s = Scale::get();
    auto receiver = db::Connection::open(s.holding, kPassword);
    for (auto _ : state) {
        const auto plans = exchange::ImportPlanner(*receiver).planFiles({s.package}, kPassword, true, true);
        if (plans.size() != 1 || plans.first().count(exchange::ImportPlan::Action::Replace) != Scale::kPackage)
            state.SkipWithError("the plan does not replace every candidate");
    }
}
BENCHMARK(DryRunReplacing1000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// What the import page does when a package is opened: the plan, shown in a
// temporary table the list joins.
void PagePlan1000(benchmark::State &state)
{
    Scale &s = Scale::get();
    auto receiver = db::Connection::open(s.holding, kPassword);
    for (auto _ : state) {
        auto package = exchange::PackageFile::open(s.package, kPassword);
        exchange::ImportPlanTable::write(package->connection(), exchange::ImportPlanner(*receiver).planAll(*package));
        const QVariant shown = package->connection().scalar(
            QStringLiteral("SELECT count(*) FROM 候选人 c JOIN %1 p ON p.候选人UUID = c.候选人UUID").arg(exchange::ImportPlanTable::name()));
        if (shown.toInt() != Scale::kPackage)
            state.SkipWithError("the plan does not reach every candidate");
    }
}
BENCHMARK(PagePlan1000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

void ReplacingImport1000WithoutIndexes(benchmark::State &state)
{
    importInto(state, Scale::get().holdingWithoutIndexes, {Scale::get().package}, Scale::kPackage);
}
BENCHMARK(ReplacingImport1000WithoutIndexes)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(1));

void Import1000IntoNational(benchmark::State &state) { importInto(state, Scale::get().national, {Scale::get().package}, Scale::kPackage); }
BENCHMARK(Import1000IntoNational)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

void FolderOf50IntoNational(benchmark::State &state) { importInto(state, Scale::get().national, Scale::get().folder, Scale::kPackage); }
BENCHMARK(FolderOf50IntoNational)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

void Check10000(benchmark::State &state)
{
    Scale &s = Scale::get();
    auto c = db::Connection::open(s.national, kPassword);
    for (auto _ : state) {
        int lines = 0;
        exchange::CompletenessCheck(*c, kPassword).run(s.nationalIds, [&](const QString &) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(Check10000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// What `ovra-cli check` does: the check's lines and the hints on them
// (the check reads the hints itself).
void theCheck(db::Connection &c, const QList<qint64> &ids)
{
    int lines = 0;
    exchange::CompletenessCheck(c, kPassword).run(ids, [&](const QString &) { ++lines; });
    benchmark::DoNotOptimize(lines);
}

// The yardstick: the fourteen tables the check reads, every value of every
// row, on a connection of its own (as the sqlcipher tool would dump them).
// every value of a statement's rows touched once, as bytes
qint64 touchEveryValue(db::Connection &c, const QString &sql)
{
    qint64 bytes = 0;
    db::Statement q(c, sql);
    while (q.step())
        for (int i = 0; i < q.columnCount(); ++i)
            bytes += q.bytes(i).size();
    return bytes;
}

void readCheckedTables(const QString &path)
{
    auto c = db::Connection::open(path, kPassword);
    qint64 bytes = 0;
    for (const QString &table : QStringList{exchange::PackageTables::candidates()} + exchange::PackageTables::children())
        bytes += touchEveryValue(*c, QStringLiteral("SELECT * FROM %1").arg(table));
    benchmark::DoNotOptimize(bytes);
}

// every candidate of a database of 1000 (the receiver holding the package),
// 10 000 or 20 000
struct Checked {
    QString path;
    QList<qint64> ids;
};
Checked checkedAt(benchmark::State &state)
{
    Scale &s = Scale::get();
    const QString path = state.range(0) == Scale::kPackage ? s.holding : state.range(0) == Scale::kLocal ? s.national : s.national20000;
    // with the indexes and verdicts the program gives its database
    static QSet<QString> opened;
    if (!opened.contains(path))
        nomination::LocalDatabase::open(path, kPassword);
    opened.insert(path);
    Checked out{path, {}};
    auto c = db::Connection::open(path, kPassword);
    db::Statement q(*c, QStringLiteral("SELECT ID FROM 候选人 ORDER BY ID"));
    while (q.step())
        out.ids << q.value(0).toLongLong();
    state.counters["candidates"] = double(out.ids.size());
    return out;
}

void CheckVsReadingItsTables(benchmark::State &state)
{
    const Checked checked = checkedAt(state);
    auto c = db::Connection::open(checked.path, kPassword);
    ovra::bench::sideBySide(
        state, [&] { theCheck(*c, checked.ids); }, [&] { readCheckedTables(checked.path); }, 1.2);
}
BENCHMARK(CheckVsReadingItsTables)->ArgName("candidates")->Arg(Scale::kPackage)->Arg(Scale::kLocal)->Arg(2 * Scale::kLocal)
    ->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

void HintsVsTheCheck(benchmark::State &state)
{
    const Checked checked = checkedAt(state);
    auto c = db::Connection::open(checked.path, kPassword);
    ovra::bench::sideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(
                nomination::PlausibilityHints::evaluate(*c, nomination::CandidateSelection::of(checked.ids)).size());
        },
        [&] { theCheck(*c, checked.ids); }, 0.1);
}
BENCHMARK(HintsVsTheCheck)->ArgName("candidates")->Arg(Scale::kPackage)->Arg(Scale::kLocal)->Arg(2 * Scale::kLocal)
    ->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// The same where no verdict can be trusted: every document is read and searched.
void HintsWithoutVerdictsVsTheCheck(benchmark::State &state)
{
    Scale &s = Scale::get();
    const QString path = s.t.path(QStringLiteral("national-noverdicts.mdb"));
    if (!QFile::exists(path)) {
        QFile::copy(checkedAt(state).path, path); // the 10 000 as the program opens them
        auto c = db::Connection::open(path, kPassword);
        QStringList triggers;
        db::Statement q(*c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger' AND tbl_name='候选人补充信息'"));
        while (q.step())
            triggers << q.value(0).toString();
        q.reset();
        for (const QString &name : triggers)
            c->execScript(QStringLiteral("DROP TRIGGER %1").arg(db::Connection::quoteIdentifier(name)));
    }
    auto c = db::Connection::open(path, kPassword);
    ovra::bench::sideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(
                nomination::PlausibilityHints::evaluate(*c, nomination::CandidateSelection::of(s.nationalIds)).size());
        },
        [&] { theCheck(*c, s.nationalIds); }, 0.1);
}
BENCHMARK(HintsWithoutVerdictsVsTheCheck)->ArgName("candidates")->Arg(Scale::kLocal)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// The yardstick of a string scan: what the hints read, read plainly on the
// same connection (the candidates' numbers and dates, the list rows' months
// and dates, every achievements document's bytes), each value touched once.
void readWhatHintsRead(db::Connection &c)
{
    qint64 bytes = 0;
    const QStringList statements{
        QStringLiteral("SELECT ID,证件类型,证件号码,出生日期 FROM 候选人"),
        QStringLiteral("SELECT 候选人ID,ID,序号,开始年月,结束年月 FROM 候选人主要学历 ORDER BY 候选人ID,序号"),
        QStringLiteral("SELECT 候选人ID,ID,序号,开始年月,结束年月 FROM 候选人主要经历 ORDER BY 候选人ID,序号"),
        QStringLiteral("SELECT 候选人ID,ID,序号,开始年月,结束年月 FROM 候选人主要兼职 ORDER BY 候选人ID,序号"),
        QStringLiteral("SELECT 候选人ID,ID,序号,开始年月,结束年月 FROM 候选人社会职务 ORDER BY 候选人ID,序号"),
        QStringLiteral("SELECT 候选人ID,ID,序号,起始日期,截止日期 FROM 候选人所属党派 ORDER BY 候选人ID,序号"),
        QStringLiteral("SELECT 候选人ID,ID,序号,参加日期 FROM 候选人所属党派 ORDER BY 候选人ID,序号"),
        QStringLiteral("SELECT 候选人ID,主要成就文档 FROM 候选人补充信息"),
    };
    for (const QString &sql : statements)
        bytes += touchEveryValue(c, sql);
    benchmark::DoNotOptimize(bytes);
}

void HintsVsReadingWhatTheyRead(benchmark::State &state)
{
    const Checked checked = checkedAt(state);
    auto c = db::Connection::open(checked.path, kPassword);
    ovra::bench::sideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(
                nomination::PlausibilityHints::evaluate(*c, nomination::CandidateSelection::of(checked.ids)).size());
        },
        [&] { readWhatHintsRead(*c); }, 1.2);
}
BENCHMARK(HintsVsReadingWhatTheyRead)->ArgName("candidates")->Arg(Scale::kPackage)->Arg(Scale::kLocal)->Arg(2 * Scale::kLocal)
    ->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));

// 10 000 complete candidates of which every third lacks its 民族 and every
// fifth its contact row: the list's reading, alone and with the rules.
struct National {
    test::TestDatabase t;
    std::unique_ptr<db::Connection> c = t.delivered(QStringLiteral("list.mdb"));
    National()
    {
        c = nomination::LocalDatabase::open(c->path(), kPassword); // as the program opens it
        test::CandidateFactory factory(*c, {1024, 1, 5});
        db::Transaction transaction(*c);
        for (int i = 0; i < Scale::kLocal; ++i)
            factory.add(i + 1);
        c->exec(QStringLiteral("UPDATE 候选人 SET 民族ID = NULL WHERE ID % 3 = 0"));
        c->exec(QStringLiteral("DELETE FROM 候选人联系信息 WHERE 候选人ID % 5 = 0"));
        transaction.commit();
    }
    static National &get()
    {
        static National n;
        return n;
    }
};

// what the list page reads on opening: its statement into a record set,
// the columns it shows (as TPageCandList asks for them) or, as it once did, all
void openListStatement(db::Connection &c, bool allColumns = false)
{
    db::RecordSet list(c);
    list.setSql(allColumns ? QStringLiteral("SELECT *\nFROM 候选人\nWHERE 是否删除='否'")
                           : QStringLiteral("SELECT 姓名,性别,出生日期,证件类型,证件号码,拟提名学部ID,ID,是否删除,增选年度,提名渠道ID,"
                                            "提名单位名称,提名单位负责人,提名单位材料审查负责人\nFROM 候选人\nWHERE 是否删除='否'"));
    list.setUpdateTable(QStringLiteral("候选人"));
    if (!allColumns)
        list.setEagerColumns({QStringLiteral("ID"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生日期"),
                              QStringLiteral("证件类型"), QStringLiteral("证件号码"), QStringLiteral("拟提名学部ID")});
    list.open();
    benchmark::DoNotOptimize(list.recordCount());
}

void ListOpen10000AllColumns(benchmark::State &state)
{
    db::Connection &c = *National::get().c;
    for (auto _ : state)
        openListStatement(c, true);
}
BENCHMARK(ListOpen10000AllColumns)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(5));

void ListOpen10000Before(benchmark::State &state)
{
    db::Connection &c = *National::get().c;
    for (auto _ : state)
        openListStatement(c);
}
BENCHMARK(ListOpen10000Before)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(5));

void FailingCounts10000(benchmark::State &state)
{
    db::Connection &c = *National::get().c;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            nomination::CompletenessRules::failingCounts(c, nomination::CandidateSelection::notDeleted()).size());
}
BENCHMARK(FailingCounts10000)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(5));

void ListOpen10000WithCompleteness(benchmark::State &state)
{
    db::Connection &c = *National::get().c;
    int incomplete = 0;
    for (auto _ : state) {
        incomplete = 0;
        for (int missing :
             nomination::CompletenessRules::failingCounts(c, nomination::CandidateSelection::notDeleted()))
            incomplete += missing == 0 ? 0 : 1;
        openListStatement(c);
    }
    // every third or fifth: 4667 of 10 000
    if (incomplete != 4667)
        state.SkipWithError("the rules did not find the incomplete records");
    state.counters["incomplete"] = incomplete;
}
BENCHMARK(ListOpen10000WithCompleteness)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(5));

// the same with the rules' indexes dropped: every row read with its blobs
void ListOpen10000WithCompletenessUnindexed(benchmark::State &state)
{
    db::Connection &c = *National::get().c;
    QStringList names;
    {
        db::Statement q(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'ix_材料_%'"));
        while (q.step())
            names << q.value(0).toString();
    }
    for (const QString &name : names)
        c.execScript(QStringLiteral("DROP INDEX %1").arg(db::Connection::quoteIdentifier(name)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            nomination::CompletenessRules::failingCounts(c, nomination::CandidateSelection::notDeleted()).size());
        openListStatement(c);
    }
    nomination::CompletenessRules::ensureIndexes(c);
    if (names.isEmpty())
        state.SkipWithError("the rules' indexes were not there to drop");
}
BENCHMARK(ListOpen10000WithCompletenessUnindexed)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(5));

// Opening the national database of 10 000 candidates, alone and with the
// quick check that opening for work runs.
void OpenNational10000(benchmark::State &state)
{
    const QString path = National::get().c->path();
    for (auto _ : state)
        benchmark::DoNotOptimize(db::Connection::open(path, kPassword)->scalar(QStringLiteral("SELECT count(*) FROM 候选人")));
}
BENCHMARK(OpenNational10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void OpenNational10000WithQuickCheck(benchmark::State &state)
{
    const QString path = National::get().c->path();
    for (auto _ : state) {
        auto c = db::Connection::open(path, kPassword);
        if (!db::IntegrityCheck::sound(*c))
            state.SkipWithError("the fixture is damaged");
        benchmark::DoNotOptimize(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人")));
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}
BENCHMARK(OpenNational10000WithQuickCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's opening: the quick check beside it (its verdict awaited untimed),
// the database ready for reading at once.
void OpenNational10000CheckingAside(benchmark::State &state)
{
    const QString path = National::get().c->path();
    for (auto _ : state) {
        std::unique_ptr<db::BackgroundIntegrityCheck> check;
        auto c = nomination::LocalDatabase::open(path, kPassword, check);
        benchmark::DoNotOptimize(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人")));
        state.PauseTiming();
        if (!check || !check->sound())
            state.SkipWithError("the fixture is damaged or was checked on opening");
        check.reset();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenNational10000CheckingAside)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
