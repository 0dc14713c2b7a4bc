// The statistics of the collection on a small database whose answers are
// known: each grouping, the filters, the election year and the deleted.
#include "CandidateFactory.h"
#include "CandidateStats.h"
#include "Connection.h"
#include "TestDatabase.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace ovra;
using management::CandidateStats;
using management::StatsFilter;
using management::StatsTable;

namespace {

// Checks the candidate statistics against five people whose answers are known. The fixture writes
// them through CandidateFactory into a delivered database, blanks one field for those meant to be
// incomplete, and keeps their IDs by name. Each grouping or filter test then builds a
// CandidateStats on that connection, asks for the tables and compares labels, counts and complete
// counts. One of the five is marked deleted, so the unfiltered totals are four, not five.
struct Person {
    const char *name;
    QVariant sex, birth, division, channel, recommending, nominating, degree;
    bool complete;
    bool deleted = false;
};

const QVariant null;

class CandidateStatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = t.delivered();
        // 丙 has a blank, not a null, as recommending unit, so the nominating unit has to be used
        // for it. 戊 repeats the answers of 甲 but is deleted: if it were counted, 男 would show 3
        // where 2 is expected.
        const std::vector<Person> people{
            {"甲", QStringLiteral("男"), QStringLiteral("1970-05-01 00:00:00"), 1, 2, QStringLiteral("甲学会"), null, 1, true},
            {"乙", QStringLiteral("女"), QStringLiteral("1972-01-01 00:00:00"), 1, 2, QStringLiteral("甲学会"), null, 3, false},
            {"丙", QStringLiteral("男"), QStringLiteral("1980-12-31 00:00:00"), 2, 5, QStringLiteral(" "), QStringLiteral("乙单位"), 7,
             true},
            {"丁", null, null, null, 1, null, null, null, false},
            {"戊", QStringLiteral("男"), QStringLiteral("1970-05-01 00:00:00"), 1, 2, QStringLiteral("甲学会"), null, 1, true, true},
        };
        int seed = 0;
        for (const Person &p : people) {
            const qint64 id = test::CandidateFactory(*c, {16, 2, p.channel.toInt()})
                                  .add(++seed, {{QStringLiteral("姓名"), QString::fromUtf8(p.name)},
                                                {QStringLiteral("性别"), p.sex},
                                                {QStringLiteral("出生日期"), p.birth},
                                                {QStringLiteral("拟提名学部ID"), p.division},
                                                {QStringLiteral("提名渠道ID"), p.channel},
                                                {QStringLiteral("推荐单位名称"), p.recommending},
                                                {QStringLiteral("提名单位名称"), p.nominating},
                                                {QStringLiteral("最高学位ID"), p.degree},
                                                {QStringLiteral("是否删除"), QString::fromUtf8(p.deleted ? "是" : "否")}});
            // Clearing 民族ID is what makes a candidate incomplete here. It is not one of the
            // grouped fields, so the other figures keep their values.
            if (!p.complete)
                c->exec(QStringLiteral("UPDATE 候选人 SET 民族ID = NULL WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
            ids[QString::fromUtf8(p.name)] = id;
        }
    }

    // Returns a reference into the list passed in, so that list must outlive its use. An unknown
    // key records a failure without stopping the test, and the static empty table gives the
    // reference something lasting to point to.
    static const StatsTable &table(const QList<StatsTable> &tables, const QString &key)
    {
        for (const StatsTable &t : tables)
            if (t.key == key)
                return t;
        static const StatsTable none;
        ADD_FAILURE() << "no table " << key.toStdString();
        return none;
    }

    // Declared before the connection so that it is destroyed after it; members are destroyed in
    // reverse order.
    test::TestDatabase t;
    std::unique_ptr<db::Connection> c;
    QHash<QString, qint64> ids;
};

} // namespace

TEST_F(CandidateStatsTest, EachGroupingCountsTheLiveCandidatesInItsOrder)
{
    CandidateStats stats(*c); // the year of the settings: 2027
    EXPECT_EQ(stats.electionYear(), 2027);
    const QList<StatsTable> tables = stats.tables({});
    struct Expected {
        const char *key;
        QStringList labels; // in the order shown
        QList<int> counts;
        QList<int> complete;
    };
    // Only groups that have candidates are listed. The order is not that of the IDs: channel 5 is
    // expected before channel 2. Ages count from 2027: 丙 is 47, 乙 55 and 甲 57, so 55–59岁 holds
    // two, of whom only 甲 is complete.
    const std::vector<Expected> cases{
        {"division", {"机械与运载工程学部", "信息与电子工程学部", "（未填写）"}, {2, 1, 1}, {1, 1, 0}},
        {"channel", {"院士提名", "特别提名小组提名", "中国科协提名"}, {1, 1, 2}, {0, 1, 1}},
        {"sex", {"男", "女", "（未填写）"}, {2, 1, 1}, {2, 0, 0}},
        {"age", {"45–49岁", "55–59岁", "（未填写）"}, {1, 2, 1}, {1, 1, 0}},
        {"degree", {"博士", "硕士", "其他", "（未填写）"}, {1, 1, 1, 1}, {1, 0, 1, 0}},
        {"complete", {"齐全", "不齐全"}, {2, 2}, {2, 0}},
    };
    // The six groupings above plus "unit", which is checked apart below because two of its rows
    // tie.
    ASSERT_EQ(tables.size(), 7);
    for (const Expected &e : cases) {
        SCOPED_TRACE(e.key);
        const StatsTable &s = table(tables, QString::fromLatin1(e.key));
        QStringList labels;
        QList<int> counts, complete;
        for (const auto &r : s.rows) {
            labels << r.label;
            counts << r.count;
            complete << r.complete;
        }
        EXPECT_EQ(labels, e.labels);
        EXPECT_EQ(counts, e.counts);
        EXPECT_EQ(complete, e.complete);
        EXPECT_EQ(s.total(), 4);
        EXPECT_EQ(s.totalComplete(), 2);
    }
    // the unit: 推荐单位名称, else 提名单位名称; academicians' nominations have none; most first
    const StatsTable &unit = table(tables, QStringLiteral("unit"));
    // ASSERT and not EXPECT, since the lines below index three rows.
    ASSERT_EQ(unit.rows.size(), 3);
    EXPECT_EQ(unit.rows[0].label, QStringLiteral("甲学会"));
    EXPECT_EQ(unit.rows[0].count, 2);
    // Both remaining units have one candidate each, so their order is not part of the expectation
    // and they are sorted before comparing.
    QStringList rest{unit.rows[1].label, unit.rows[2].label};
    rest.sort();
    EXPECT_EQ(rest, (QStringList{QStringLiteral("乙单位"), QStringLiteral("（院士提名）")}));
}

TEST_F(CandidateStatsTest, FiltersNarrowEveryGrouping)
{
    CandidateStats stats(*c);
    struct Case {
        const char *what;
        StatsFilter filter;
        int total;
        int complete;
        QStringList sexes;
    };
    // The filter's fields are channel, division and completeness, and 0 leaves a channel or
    // division open. Channel 2 holds 甲 and 乙, of whom one is complete. Division 2 holds only 丙,
    // who came through channel 5, so the two together give nothing.
    const std::vector<Case> cases{
        {"中国科协提名", {2, 0, StatsFilter::AnyCompleteness}, 2, 1, {"男", "女"}},
        {"学部 2", {0, 2, StatsFilter::AnyCompleteness}, 1, 1, {"男"}},
        {"渠道 2 与学部 2", {2, 2, StatsFilter::AnyCompleteness}, 0, 0, {}},
        {"齐全", {0, 0, StatsFilter::OnlyComplete}, 2, 2, {"男"}},
        {"不齐全", {0, 0, StatsFilter::OnlyIncomplete}, 2, 0, {"女", "（未填写）"}},
        {"渠道 2 不齐全", {2, 0, StatsFilter::OnlyIncomplete}, 1, 0, {"女"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // One stats object answers the filters in turn, so a narrow filter must not reduce what
        // the next one sees.
        const QList<StatsTable> tables = stats.tables(k.filter);
        // Each candidate falls into exactly one row of a grouping, so the totals have to agree
        // across the tables.
        for (const StatsTable &s : tables) {
            EXPECT_EQ(s.total(), k.total) << s.key.toStdString();
            EXPECT_EQ(s.totalComplete(), k.complete) << s.key.toStdString();
        }
        QStringList sexes;
        for (const auto &r : table(tables, QStringLiteral("sex")).rows)
            sexes << r.label;
        EXPECT_EQ(sexes, k.sexes);
    }
}

TEST_F(CandidateStatsTest, AnotherElectionYearAndARefreshAfterAnEdit)
{
    // The year passed here takes the place of the one in the settings and moves the age groups: 甲,
    // born in 1970, goes from 55–59岁 to 60–64岁.
    CandidateStats stats(*c, 2030);
    QStringList ages;
    const QList<StatsTable> tables = stats.tables({});
    for (const auto &r : table(tables, QStringLiteral("age")).rows)
        ages << r.label;
    // 甲 60, 乙 58, 丙 50 in 2030
    EXPECT_EQ(ages, (QStringList{QStringLiteral("50–54岁"), QStringLiteral("55–59岁"), QStringLiteral("60–64岁"),
                                 QStringLiteral("（未填写）")}));

    // Puts back the field that SetUp cleared for 乙, which makes a third complete candidate. The
    // object has already read its data, so the count stays 2 until refresh().
    c->exec(QStringLiteral("UPDATE 候选人 SET 民族ID = 1 WHERE ID = :ID"), {{QStringLiteral("ID"), ids.value(QStringLiteral("乙"))}});
    EXPECT_EQ(table(stats.tables({}), QStringLiteral("complete")).rows[0].count, 2); // read when made
    stats.refresh();
    EXPECT_EQ(table(stats.tables({}), QStringLiteral("complete")).rows[0].count, 3);
}

TEST_F(CandidateStatsTest, AYearThatIsNoNumberFallsBackToThisYear)
{
    c->exec(QStringLiteral("UPDATE 下发系统设置 SET 值 = 'abc' WHERE 字段 = '提名年份'"));
    // The expected value comes from the clock, as the fallback does, so the test does not depend
    // on the year it runs in.
    EXPECT_EQ(CandidateStats::settingsYear(*c), QDate::currentDate().year());
}
