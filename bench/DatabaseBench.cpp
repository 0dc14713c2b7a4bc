// Speed of the database layer on this machine: opening the delivered file
// with every lookup list, reading a large result, applying cached inserts.
#include "Connection.h"
#include "Field.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <benchmark/benchmark.h>

using namespace ovra;

static void OpenDeliveredWithLookups(benchmark::State &state)
{
    for (auto _ : state) {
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
        db::Transaction tx(*c);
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
        rs.setSql(QStringLiteral("SELECT * FROM 候选人主要经历 WHERE 候选人ID = -1"));
        rs.setUpdateTable(QStringLiteral("候选人主要经历"));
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

BENCHMARK_MAIN();
