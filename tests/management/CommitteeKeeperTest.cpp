/*
 * Runs the group, member, vote and unit rules, mostly against a real database, and reads the
 * outcome back with plain SQL. The fixture opens the database through TGlobalData, so the keeper,
 * the settings and the helper inserts work on the same data. Failure cases install a trigger that
 * aborts an update, then compare the tables with their earlier state. Rules that need no database
 * are checked with tables of cases.
 */
#include "CommitteeKeeper.h"
#include "Connection.h"
#include "DbError.h"
#include "NamedUnits.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "TestDatabase.h"
#include "VoteRange.h"

#include <gtest/gtest.h>

using namespace ovra;
using management::CommitteeKeeper;

namespace {

class CommitteeKeeperTest : public ::testing::Test {
protected:
    // The database must be open before settings can be written. Each case starts in grouping mode
    // with department 82 chosen.
    void SetUp() override
    {
        data.open(t.buildDelivered(), QString::fromLatin1(test::kPassword));
        data.WriteSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("2"));
        data.WriteSetting(QStringLiteral("遴选部门ID"), QStringLiteral("82"));
        data.WriteSetting(QStringLiteral("是否分组"), QStringLiteral("1"));
        // Candidates 1 and 2 are live and 3 is marked deleted. All start in group G with 7 votes,
        // so untouched rows read back as the single distinct row G|7.
        for (int i = 1; i <= 3; ++i)
            db().exec(QStringLiteral("INSERT INTO 候选人 (姓名, 遴选委员会UUID, 遴选得票数, 是否删除) VALUES (:n, 'G', 7, :d)"),
                      {{QStringLiteral("n"), QStringLiteral("候选人%1").arg(i)},
                       {QStringLiteral("d"), i == 3 ? QStringLiteral("是") : QStringLiteral("否")}});
    }
    db::Connection &db() { return data.connection(); }
    // The defaults agree with what the keeper takes as current: 82 is set in SetUp, and 2027 is
    // the year switchToSingleGroup writes. Other values make a group the keeper must ignore.
    qlonglong addGroup(int number, const QString &name, const QString &year = QStringLiteral("2027"), int dept = 82)
    {
        db().exec(QStringLiteral("INSERT INTO 遴选委员会 (增选年度, 遴选部门ID, 序号, 名称, 遴选委员会UUID) VALUES (:y, :d, :n, :name, :u)"),
                  {{QStringLiteral("y"), year}, {QStringLiteral("d"), dept}, {QStringLiteral("n"), number},
                   {QStringLiteral("name"), name}, {QStringLiteral("u"), CommitteeKeeper::newUuid()}});
        return db().lastInsertId();
    }
    // The name keeps the number given at insertion, so a later renumbering shows as a difference
    // between the name and 序号.
    qlonglong addMember(qlonglong group, int number)
    {
        db().exec(QStringLiteral("INSERT INTO 遴选委员会成员 (遴选委员会ID, 序号, 姓名) VALUES (:g, :n, :name)"),
                  {{QStringLiteral("g"), group}, {QStringLiteral("n"), number},
                   {QStringLiteral("name"), QStringLiteral("委员%1").arg(number)}});
        return db().lastInsertId();
    }
    // Turns each row into one string with its cells joined by bars, in the order the statement
    // yields. SQL NULL becomes the word NULL, which keeps it apart from an empty text.
    QStringList rows(const QString &sql)
    {
        db::RecordSet rs(db());
        rs.setSql(sql);
        rs.open();
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c)
                cells << (rs.value(c).isNull() ? QStringLiteral("NULL") : rs.value(c).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // RAISE(ABORT) undoes only the failing statement and leaves earlier ones of an open
    // transaction in place. Finding those undone as well shows that the keeper rolled the whole
    // operation back.
    void failOnCandidateUpdate()
    {
        db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 候选人 BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }

    // The order of these members matters: data exists before keeper is built from it, and
    // destruction runs the other way round.
    test::TestDatabase t;
    shell::TGlobalData data;
    CommitteeKeeper keeper{data};
};

TEST_F(CommitteeKeeperTest, NewGroupUuidHasTheBracedUpperCaseForm)
{
    const QString uuid = CommitteeKeeper::newUuid();
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38.
    EXPECT_EQ(uuid.size(), 38);
    EXPECT_TRUE(uuid.startsWith(QLatin1Char('{')) && uuid.endsWith(QLatin1Char('}')));
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_NE(uuid, CommitteeKeeper::newUuid());
}

TEST_F(CommitteeKeeperTest, NumbersFollowTheHighestOfTheYearAndDepartment)
{
    // No group at all gives 1, and so does a lone group 0, because the highest number 0 plus 1 is
    // again 1.
    EXPECT_EQ(keeper.nextGroupNumber(), 1);
    addGroup(0, QStringLiteral("不分组"));
    EXPECT_EQ(keeper.nextGroupNumber(), 1);
    const qlonglong g = addGroup(1, QStringLiteral("一组"));
    // Numbers 7 and 9 belong to another year and another department. Were they counted, the next
    // number would be 10 instead of 2.
    addGroup(7, QStringLiteral("旧年"), QStringLiteral("2025"));
    addGroup(9, QStringLiteral("他部"), QStringLiteral("2027"), 83);
    EXPECT_EQ(keeper.nextGroupNumber(), 2);
    EXPECT_EQ(keeper.nextMemberNumber(g), 1);
    addMember(g, 1);
    addMember(g, 2);
    EXPECT_EQ(keeper.nextMemberNumber(g), 3);
}

TEST_F(CommitteeKeeperTest, DeletingAGroupRemovesItsMembersAndClosesTheGap)
{
    addGroup(0, QStringLiteral("不分组"));
    qlonglong g[4];
    // The array counts from 0 and the groups from 1, so g[1] is 组2 with two members and g[2] is 组3
    // with one.
    for (int i = 0; i < 4; ++i)
        g[i] = addGroup(i + 1, QStringLiteral("组%1").arg(i + 1));
    addMember(g[1], 1);
    addMember(g[1], 2);
    addMember(g[2], 1);
    keeper.deleteGroup(g[1]);
    // Groups 3 and 4 move down to 2 and 3, while group 0 keeps its number.
    EXPECT_EQ(rows(QStringLiteral("SELECT 序号, 名称 FROM 遴选委员会 ORDER BY 序号")),
              (QStringList{"0|不分组", "1|组1", "2|组3", "3|组4"}));
    // Members refer to their group by ID, not by 序号, so the member of 组3 still belongs to it after
    // the renumbering.
    EXPECT_EQ(rows(QStringLiteral("SELECT 遴选委员会ID FROM 遴选委员会成员")), QStringList{QString::number(g[2])});
}

TEST_F(CommitteeKeeperTest, DeletingAMemberRenumbersOnlyItsGroup)
{
    const qlonglong a = addGroup(1, QStringLiteral("甲"));
    const qlonglong b = addGroup(2, QStringLiteral("乙"));
    qlonglong m[3];
    for (int i = 0; i < 3; ++i)
        m[i] = addMember(a, i + 1);
    // The only member of b deliberately starts at 2. A renumbering that reached beyond group a
    // would turn it into 1.
    addMember(b, 2);
    keeper.deleteMember(m[0]);
    EXPECT_EQ(rows(QStringLiteral("SELECT 遴选委员会ID, 序号, 姓名 FROM 遴选委员会成员 ORDER BY 遴选委员会ID, 序号")),
              (QStringList{QStringLiteral("%1|1|委员2").arg(a), QStringLiteral("%1|2|委员3").arg(a),
                           QStringLiteral("%1|2|委员2").arg(b)}));
}

TEST_F(CommitteeKeeperTest, AFailingGroupDeletionLeavesEverythingAsItWas)
{
    const qlonglong a = addGroup(1, QStringLiteral("甲"));
    addGroup(2, QStringLiteral("乙"));
    addMember(a, 1);
    // Deleting group 1 means updating group 2 to number 1, and that update is refused here. The
    // member and the group must then both be back.
    db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 遴选委员会 BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    EXPECT_THROW(keeper.deleteGroup(a), db::DbError);
    EXPECT_EQ(rows(QStringLiteral("SELECT 序号, 名称 FROM 遴选委员会 ORDER BY 序号")), (QStringList{"1|甲", "2|乙"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 遴选委员会成员")), QStringList{"1"});
}

TEST_F(CommitteeKeeperTest, ToSingleGroupCreatesTheDefaultGroupOnceAndReusesIt)
{
    keeper.switchToSingleGroup();
    EXPECT_EQ(data.ReadSetting(QStringLiteral("是否分组")), QStringLiteral("0"));
    const QStringList groups = rows(QStringLiteral("SELECT 增选年度, 遴选部门ID, 序号, 名称, 遴选委员会UUID FROM 遴选委员会"));
    ASSERT_EQ(groups.size(), 1);
    // The UUID is new on each run, so it is cut out of the row as field 4, counted from 0, and put
    // back into the expected texts.
    const QString uuid = groups[0].section(QLatin1Char('|'), 4);
    EXPECT_EQ(groups[0], QStringLiteral("2027|82|0|不分组|") + uuid);
    // every candidate, the deleted one too, joins it and loses its votes
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 遴选委员会UUID, 遴选得票数 FROM 候选人")), QStringList{uuid + "|NULL"});

    // Going back to grouping clears both the group and the votes of the candidates but leaves the
    // default group stored, ready for the next switch.
    keeper.switchToGrouping();
    EXPECT_EQ(data.ReadSetting(QStringLiteral("是否分组")), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 遴选委员会UUID, 遴选得票数 FROM 候选人")), QStringList{"NULL|NULL"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 遴选委员会")), QStringList{"1"}); // never deleted

    // The votes were already NULL, so they are set again to give the second switch something to
    // clear. The same UUID afterwards proves that the stored group was reused.
    db().exec(QStringLiteral("UPDATE 候选人 SET 遴选得票数 = 3"));
    keeper.switchToSingleGroup();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 遴选委员会")), QStringList{"1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 遴选委员会UUID, 遴选得票数 FROM 候选人")), QStringList{uuid + "|NULL"});
}

TEST_F(CommitteeKeeperTest, ToSingleGroupWithoutADepartmentOnlyStoresTheMode)
{
    // With -1 there is no department to own a default group, so no group is created and the
    // candidates keep G and their 7 votes.
    data.WriteSetting(QStringLiteral("遴选部门ID"), QStringLiteral("-1"));
    keeper.switchToSingleGroup();
    EXPECT_EQ(data.ReadSetting(QStringLiteral("是否分组")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 遴选委员会")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 遴选委员会UUID, 遴选得票数 FROM 候选人")), QStringList{"G|7"});
}

TEST_F(CommitteeKeeperTest, AFailingModeSwitchKeepsTheModeGroupsAndCandidates)
{
    // The default group is needed before candidates can join it, so a count of 0 after the failure
    // means that its insertion did not survive either.
    failOnCandidateUpdate();
    EXPECT_THROW(keeper.switchToSingleGroup(), db::DbError);
    EXPECT_EQ(data.ReadSetting(QStringLiteral("是否分组")), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM 遴选委员会")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 遴选委员会UUID, 遴选得票数 FROM 候选人")), QStringList{"G|7"});

    // The trigger is still in place, so changing the mode by hand lets the opposite switch meet
    // the same refusal.
    data.WriteSetting(QStringLiteral("是否分组"), QStringLiteral("0"));
    EXPECT_THROW(keeper.switchToGrouping(), db::DbError);
    EXPECT_EQ(data.ReadSetting(QStringLiteral("是否分组")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 遴选委员会UUID, 遴选得票数 FROM 候选人")), QStringList{"G|7"});
    // the stored setting agrees with what the program reads
    EXPECT_EQ(rows(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = '是否分组'")), QStringList{"0"});
}

TEST(CommitteeRules, GroupFilterAndPostErrorWords)
{
    struct Case {
        const char *setting;
        const char *name;
        bool shown;
    };
    // Setting 0 shows 不分组 and hides the named groups. The other settings tried, the empty one and
    // 2 included, behave like 1 and do the reverse.
    for (const Case &c : {Case{"1", "一组", true}, Case{"1", "不分组", false}, Case{"0", "不分组", true},
                          Case{"0", "一组", false}, Case{"", "一组", true}, Case{"2", "不分组", false}})
        EXPECT_EQ(CommitteeKeeper::groupShown(QString::fromUtf8(c.setting), QString::fromUtf8(c.name)), c.shown)
            << c.setting << " " << c.name;
    // The quoted field name is carried over from the English message into the Chinese one.
    EXPECT_EQ(CommitteeKeeper::translatePostError(QStringLiteral("Field '名称' must have a value")),
              QStringLiteral("请检查字段 '名称' 是否填写完整"));
}

TEST(VoteRangeTest, BoundsOfTheVoteCount)
{
    struct Case {
        QVariant votes;
        int limit;
        bool accepted;
    };
    // Both ends of the range are accepted, so a limit of 15 takes 0 and 15 but not -1 or 16. A
    // null vote count passes as not entered, while text that is no number is refused.
    for (const Case &c : {Case{15, 15, true}, Case{16, 15, false}, Case{0, 15, true}, Case{-1, 15, false},
                          Case{0, 0, true}, Case{1, 0, false}, Case{QVariant(), 15, true},
                          Case{QStringLiteral("abc"), 15, false}})
        EXPECT_EQ(management::VoteRange::accepts(c.votes, c.limit), c.accepted) << c.votes.toString().toStdString();
    // A null limit counts as 0, which by the cases above leaves only 0 or an empty entry
    // acceptable.
    EXPECT_EQ(management::VoteRange::limitOf(QVariant()), 0);
    EXPECT_EQ(management::VoteRange::refusal(15), QStringLiteral("提名得票数应在 0-15 之间，请重新输入。"));
}

TEST_F(CommitteeKeeperTest, UnitsAreGroupedByNameAndPersonWithoutDeletedCandidates)
{
    // The candidates from SetUp have no unit and would add a group of their own to the list.
    db().exec(QStringLiteral("DELETE FROM 候选人"));
    struct Row {
        const char *name;
        const char *unit;
        const char *person;
        const char *deleted;
    };
    // 甲 and 乙 share unit and person and count as 2; 戊 would make it 3 but is marked deleted. 丁 has
    // no unit and still gets a row of its own.
    for (const Row &r : {Row{"甲", "学会A", "张", "否"}, Row{"乙", "学会A", "张", "否"}, Row{"丙", "学会A", "李", "否"},
                         Row{"丁", nullptr, "王", "否"}, Row{"戊", "学会A", "张", "是"}})
        db().exec(QStringLiteral("INSERT INTO 候选人 (姓名, 推荐单位名称, 推荐单位负责人, 是否删除) VALUES (:n, :u, :p, :d)"),
                  {{QStringLiteral("n"), QString::fromUtf8(r.name)},
                   {QStringLiteral("u"), r.unit ? QVariant(QString::fromUtf8(r.unit)) : QVariant()},
                   {QStringLiteral("p"), QString::fromUtf8(r.person)}, {QStringLiteral("d"), QString::fromUtf8(r.deleted)}});
    // persons in pinyin order: 李 (li) before 张 (zhang)
    EXPECT_EQ(rows(management::NamedUnits::listSql()), (QStringList{"NULL|王|1", "学会A|李|1", "学会A|张|2"}));

    db::RecordSet candidates(db());
    candidates.setSql(management::NamedUnits::candidatesSql());
    candidates.setParam(QStringLiteral("推荐单位名称"), QStringLiteral("学会A"));
    candidates.setParam(QStringLiteral("推荐单位负责人"), QStringLiteral("张"));
    candidates.open();
    EXPECT_EQ(candidates.recordCount(), 2);
    candidates.close();
    candidates.setParam(QStringLiteral("推荐单位名称"), QVariant());
    candidates.setParam(QStringLiteral("推荐单位负责人"), QStringLiteral("王"));
    candidates.open();
    EXPECT_TRUE(candidates.isEmpty()); // NULL matches no row
}

} // namespace
