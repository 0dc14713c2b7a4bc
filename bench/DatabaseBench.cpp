// Speed of the database layer on this machine: opening the delivered file
// with every lookup list, reading a large result, applying cached inserts.
#include "Connection.h"
#include "Field.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <benchmark/benchmark.h>

// Times five database jobs, with rows prepared ahead of the timing loop or while the timer is
// paused, so that the figure covers the open, read or save in question. Apart from the opening of
// the delivered file, each job makes its own TestDatabase before its loop, and what one iteration
// writes there stays for the next. Those four also build a new record set in each iteration, whose
// destruction falls inside the timed part. SAVE_SETS drops its first argument: SAVE_SETS(*c, rs)
// expands to (rs).applyUpdates().
#define SAVE_SETS(c, rs) (rs).applyUpdates()

using namespace ovra;

static void OpenDeliveredWithLookups(benchmark::State &state)
{
    for (auto _ : state) {
        // Declared inside the loop so that each iteration starts from an unopened object; its
        // destruction at the closing brace is timed too.
        shell::TGlobalData data;
        data.open(QStringLiteral(OVRA_DELIVERED_DB), QStringLiteral("482915"));
        benchmark::DoNotOptimize(data.ReadSetting(QStringLiteral("提名年份")));
    }
}
BENCHMARK(OpenDeliveredWithLookups)->Unit(benchmark::kMillisecond);

static void Load10000Rows(benchmark::State &state)
{
    test::TestDatabase t;
    auto c = t.empty();
    {
        // One transaction around all inserts spares a commit per row, and its block ends before
        // the timing loop starts.
        db::Transaction tx(*c);
        // The number is padded to five digits so that each row gets a distinct value of 18
        // characters: i = 42 gives 110101197001000042. More than 100000 rows would make it longer.
        for (int i = 0; i < 10000; ++i)
            c->exec(QStringLiteral("INSERT INTO 候选人 (增选年度, 姓名, 证件类型, 证件号码, 出生日期, 拟提名学部ID, 候选人UUID) "
                                   "VALUES ('2027', :N, '身份证', :Z, '1970-01-01 00:00:00', 8, :U)"),
                    {{QStringLiteral("N"), QStringLiteral("候选人%1").arg(i)},
                     {QStringLiteral("Z"), QStringLiteral("1101011970010%1").arg(i, 5, 10, QLatin1Char('0'))},
                     {QStringLiteral("U"), QStringLiteral("{%1}").arg(i)}});
        tx.commit();
    }
    for (auto _ : state) {
        db::RecordSet rs(*c);
        // The inserts above leave 是否删除 out, so this filter counts on the schema filling in '否';
        // otherwise the benchmark would load nothing.
        rs.setSql(QStringLiteral("SELECT * FROM 候选人 WHERE 是否删除 = '否'"));
        rs.setUpdateTable(QStringLiteral("候选人"));
        rs.open();
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(Load10000Rows)->Unit(benchmark::kMillisecond);

static void Apply1000CachedInserts(benchmark::State &state)
{
    test::TestDatabase t;
    auto c = t.empty();
    for (auto _ : state) {
        state.PauseTiming();
        db::RecordSet rs(*c);
        // No row is written with 候选人ID -1, so the set opens with the table's columns but empty,
        // even after earlier iterations have left their rows under 候选人ID 1.
        rs.setSql(QStringLiteral("SELECT * FROM 候选人主要经历 WHERE 候选人ID = -1"));
        rs.setUpdateTable(QStringLiteral("候选人主要经历"));
        // Posted rows are held back until applyUpdates(), which keeps the writing out of the
        // paused part.
        rs.setCachedUpdates(true);
        rs.open();
        for (int i = 0; i < 1000; ++i) {
            rs.append();
            rs.setValue(QStringLiteral("候选人ID"), 1);
            rs.setValue(QStringLiteral("序号"), i + 1);
            rs.setValue(QStringLiteral("开始年月"), QStringLiteral("2001.3"));
            rs.setValue(QStringLiteral("结束年月"), QStringLiteral("至今"));
            rs.setValue(QStringLiteral("单位"), QStringLiteral("澄川大学"));
            rs.post();
        }
        state.ResumeTiming();
        rs.applyUpdates();
    }
}
BENCHMARK(Apply1000CachedInserts)->Unit(benchmark::kMillisecond);

// Fills 候选人主要经历 with `rows` rows of one candidate.
static void fillExperience(db::Connection &c, int rows)
{
    // A single commit covers all rows, as this is only preparation for the benchmark below.
    db::Transaction tx(c);
    for (int i = 0; i < rows; ++i)
        c.exec(QStringLiteral("INSERT INTO 候选人主要经历 (候选人ID, 序号, 开始年月, 结束年月, 单位) "
                              "VALUES (1, :N, '2001.3', '至今', '澄川大学')"),
               {{QStringLiteral("N"), i + 1}});
    tx.commit();
}

static void Save10000ChangedRows(benchmark::State &state)
{
    test::TestDatabase t;
    auto c = t.empty();
    fillExperience(*c, 10000);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::RecordSet rs(*c);
        rs.setSql(QStringLiteral("SELECT * FROM 候选人主要经历 WHERE 候选人ID = 1"));
        rs.setUpdateTable(QStringLiteral("候选人主要经历"));
        rs.setCachedUpdates(true);
        rs.open();
        // The round goes into each new value, so row 0 becomes 单位1-0 in the first iteration and
        // 单位2-0 in the second. Without it, later iterations would assign what the table already
        // holds.
        ++round;
        for (int i = 0; i < rs.recordCount(); ++i) {
            rs.moveTo(i);
            rs.edit();
            rs.setValue(QStringLiteral("单位"), QStringLiteral("单位%1-%2").arg(round).arg(i));
            rs.post();
        }
        state.ResumeTiming();
        SAVE_SETS(*c, rs);
    }
}
BENCHMARK(Save10000ChangedRows)->Unit(benchmark::kMillisecond);

// What a grid shows of 1 000 rows: a memo column read on demand and a
// column looked up in a list of 1 000 academicians.
static void GridRead1000RowsWithMemoAndLookup(benchmark::State &state)
{
    test::TestDatabase t;
    auto c = t.empty();
    {
        db::Transaction tx(*c);
        for (int i = 1; i <= 1000; ++i) {
            c->exec(QStringLiteral("INSERT INTO 院士 (ID, 姓名, 学部ID) VALUES (:I, :N, 1)"),
                    {{QStringLiteral("I"), i}, {QStringLiteral("N"), QStringLiteral("院士%1").arg(i)}});
            // The references run against the list order: row 1 points to academician 1000 and row
            // 1000 to academician 1. Each lookup therefore has a match, and a different one. The
            // memo is 5 characters repeated 40 times, 200 in all.
            c->exec(QStringLiteral("INSERT INTO 候选人提名院士 (候选人ID, 序号, 提名院士ID, 提名院士意见) "
                                   "VALUES (1, :I, :A, :T)"),
                    {{QStringLiteral("I"), i}, {QStringLiteral("A"), 1001 - i},
                     {QStringLiteral("T"), QStringLiteral("同意推荐。").repeated(40)}});
        }
        tx.commit();
    }
    // Loaded once, outside the timing. Each record set below receives its address, so it has to
    // outlive them all.
    db::RecordSet academicians(*c);
    academicians.setSql(QStringLiteral("SELECT * FROM 院士"));
    academicians.setReadOnly(true);
    academicians.open();
    for (auto _ : state) {
        state.PauseTiming();
        db::RecordSet rs(*c);
        rs.setSql(QStringLiteral("SELECT * FROM 候选人提名院士 WHERE 候选人ID = 1 ORDER BY 序号"));
        rs.setUpdateTable(QStringLiteral("候选人提名院士"));
        rs.setCachedUpdates(true);
        rs.addLookupColumn(QStringLiteral("提名院士姓名"), QStringLiteral("提名院士ID"), &academicians,
                           QStringLiteral("ID"), QStringLiteral("姓名"));
        rs.open();
        // Both positions are found while the timer is paused, so the loop measures reading by
        // index and not the search for a column name.
        const int memo = rs.columnIndex(QStringLiteral("提名院士意见"));
        const int name = rs.columnIndex(QStringLiteral("提名院士姓名"));
        state.ResumeTiming();
        // Summing the lengths uses every value that is read, so the compiler can't drop the reads.
        qsizetype shown = 0;
        for (int r = 0; r < rs.recordCount(); ++r)
            shown += rs.valueAt(r, memo).toString().size() + rs.valueAt(r, name).toString().size();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(GridRead1000RowsWithMemoAndLookup)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
