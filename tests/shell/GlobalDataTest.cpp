/*
 * Opens a copy of the delivered database through TGlobalData and checks that its lookup lists,
 * templates and settings hold what the program relies on. The fixture opens the data before each
 * of its tests; the tests for failing opens do without it and call open themselves. Settings are
 * read and written through TGlobalData and compared with the table by direct SQL, so a value that
 * was merely cached would be noticed. Several expectations are facts about the delivered data, so
 * a change to that data can break them without any change to the code.
 */
#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ovra;
using shell::TGlobalData;

namespace {

class GlobalDataTest : public ::testing::Test {
protected:
    void SetUp() override { data.open(t.buildDelivered(), QString::fromLatin1(test::kPassword)); }
    // Collects one field of all rows as text. It moves the shared record set and leaves it at the
    // end, so a caller that needs a certain row afterwards has to go there itself.
    QStringList column(db::RecordSet *rs, const char *name)
    {
        QStringList out;
        for (rs->first(); !rs->eof(); rs->next())
            out << rs->field(QString::fromUtf8(name)).asString();
        return out;
    }
    // Declared before the data object and so destroyed after it: the data object is gone before
    // the test database that supplied its file.
    test::TestDatabase t;
    TGlobalData data;
};

} // namespace

TEST_F(GlobalDataTest, OpensEveryLookupListOnTheDeliveredData)
{
    // The object held by the fixture is also the one that the global accessor returns.
    EXPECT_EQ(TGlobalData::instance(), &data);
    for (db::RecordSet *q : {data.QueryValidDepartment, data.QueryNation, data.QueryProvince, data.QueryProfTitle,
                             data.QuerySchoolLevel, data.QueryDegree, data.QueryDictParty, data.QueryCompanyType,
                             data.QueryIndustryType, data.QueryMinistriesType, data.QueryAllDepartment, data.QueryAcad,
                             data.QueryHighProfTitle, data.QueryCountry, data.QuerySetup}) {
        // A list that is not open ends the test at once, while an empty one is noted and the loop
        // goes on. The SQL text in the message tells which list it was.
        ASSERT_TRUE(q->isActive()) << q->sql().toStdString();
        EXPECT_FALSE(q->isEmpty()) << q->sql().toStdString();
    }
    // The one query here that is expected to be closed after opening.
    EXPECT_FALSE(data.QueryTemp->isActive());
    EXPECT_EQ(data.QueryNation->recordCount(), 56);
    EXPECT_EQ(column(data.QueryNation, "Name").first(), "01-汉族");
    data.QueryCountry->first();
    EXPECT_EQ(data.QueryCountry->field("ID").asInteger(), 1);
    EXPECT_EQ(data.QueryCountry->field("名称").asString(), "中国");
    EXPECT_TRUE(column(data.QueryHighProfTitle, "名称").contains("（手工填写）"));
    // The special group is kept out of this list, although the next test finds it among the units
    // of channel 5.
    EXPECT_FALSE(column(data.QueryMinistriesType, "名称").contains("（特别提名小组）"));
    EXPECT_TRUE(column(data.QuerySchoolLevel, "名称").contains("（手工填写）"));
    EXPECT_TRUE(column(data.QueryDegree, "名称").contains("（手工填写）"));
    EXPECT_TRUE(column(data.QueryDictParty, "名称").contains("其他（手工填写）"));
    EXPECT_TRUE(column(data.QueryCompanyType, "名称").contains("企业"));
    // locate moves to the row it finds, and the next line reads the name from that row.
    EXPECT_TRUE(data.QueryAllDepartment->locate("ID", 8));
    EXPECT_TRUE(data.QueryAllDepartment->field("名称").asString().contains("医"));
    EXPECT_FALSE(data.QueryAcad->field("院士学部").isNull());
    EXPECT_GE(data.QueryAcad->recordCount(), 30);
}

TEST_F(GlobalDataTest, DeliveredDepartmentsSubjectsAndSettings)
{
    auto &c = data.connection();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM 字典提名渠道 WHERE ID IN (1, 2, 5)").toInt(), 3);
    for (int channel : {2, 5})
        EXPECT_GT(c.scalar("SELECT COUNT(*) FROM 视图省市部委 WHERE 提名渠道ID = :C", {{"C", channel}}).toInt(), 0);
    // channel 5 is set up for the special nominating group: it comes first by 编码
    EXPECT_EQ(c.scalar("SELECT k.名称 FROM 视图省市部委 v JOIN 字典单位部门 k ON v.单位部门ID = k.ID "
                       "WHERE v.提名渠道ID = 5 ORDER BY v.编码 LIMIT 1")
                  .toString(),
              QStringLiteral("（特别提名小组）"));
    for (const char *name : {"军队系统其他（手工填写）", "部委系统其他（手工填写）"})
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM 视图省市部委 WHERE 名称 = :N", {{"N", QString::fromUtf8(name)}}).toInt(), 1);
    // a three-level subject tree under every valid division
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM 视图有效学部 d WHERE NOT EXISTS (SELECT 1 FROM 视图三级学科 s3 "
                       "JOIN 视图二级学科 s2 ON s3.父学科ID = s2.ID JOIN 视图一级学科 s1 ON s2.父学科ID = s1.ID "
                       "WHERE s1.学部ID = d.ID)")
                  .toInt(),
              0);
    EXPECT_GT(c.scalar("SELECT COUNT(*) FROM 字典省市地区 d JOIN 视图省市 p ON d.属地ID = p.ID").toInt(), 300);
    // every print template the papers and lists unpack, each once and not empty
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM 打印模板").toInt(), 15);
    // These are fifteen different names and the table has fifteen rows, so finding each of them
    // also rules out duplicates and strangers.
    for (const char *name : {"提名书封皮院士", "提名书封皮特别", "提名书封皮科协", "提名书个人信息", "提名书单位审核意见",
                             "提名书院士推荐意见", "提名书部门推荐意见", "提名书学术团体推荐意见", "提名书特别小组评审意见",
                             "提名书科协遴选意见", "提名书主要成就", "严肃纪律模板", "提名名单院士", "提名名单特别",
                             "提名名单科协"})
        EXPECT_GT(c.scalar("SELECT length(内容) FROM 打印模板 WHERE 名称 = :N", {{"N", QString::fromUtf8(name)}}).toInt(),
                  1000)
            << name;
    // The values a new installation starts with. Settings are text throughout, so numbers and
    // flags are compared as strings.
    const std::pair<const char *, const char *> settings[] = {
        {"遴选部门类别ID", "0"}, {"遴选部门ID", "-1"}, {"是否提名单位", "0"}, {"推荐单位名称", ""},
        {"推荐单位负责人", ""}, {"提名年份", "2027"}, {"是否分组", "0"}};
    for (const auto &[key, value] : settings)
        EXPECT_EQ(data.ReadSetting(QString::fromUtf8(key)), QString::fromUtf8(value)) << key;
    EXPECT_FALSE(data.ReadSetting("软件版本").isEmpty());
}

TEST_F(GlobalDataTest, SettingsStoreRules)
{
    data.WriteSetting("是否分组", "1");
    EXPECT_EQ(data.ReadSetting("是否分组"), "1") << "read back without re-opening";
    EXPECT_EQ(data.connection().scalar("SELECT 值 FROM 下发系统设置 WHERE 字段 = '是否分组'").toString(), "1")
        << "stored at once";

    // Writing changes existing keys only. An unknown key adds no row and raises no error, and
    // reading it gives an empty string, the same as a key stored with an empty value.
    const int rows = data.connection().scalar("SELECT COUNT(*) FROM 下发系统设置").toInt();
    data.WriteSetting("没有的键", "x");
    EXPECT_EQ(data.connection().scalar("SELECT COUNT(*) FROM 下发系统设置").toInt(), rows);
    EXPECT_EQ(data.ReadSetting("没有的键"), QString());
    // 是否 is the beginning of two real keys, so a partial match would return one of their values.
    EXPECT_EQ(data.ReadSetting("是否"), QString()) << "the key matches as a whole";

    data.WriteSetting("推荐单位名称", "");
    EXPECT_EQ(data.ReadSetting("推荐单位名称"), QString());
}

// QuerySetup is open to other users while settings are read. The test leaves it on row 2 with an
// unposted value and expects the same row and the same edit state after ReadSetting.
TEST_F(GlobalDataTest, ReadingASettingLeavesTheSharedSetWhereItsUserLeftIt)
{
    db::RecordSet &setup = *data.QuerySetup;
    setup.moveTo(2);
    setup.edit();
    setup.setValue("值", "未提交");
    EXPECT_FALSE(data.ReadSetting("提名年份").isEmpty());
    EXPECT_EQ(setup.currentIndex(), 2);
    EXPECT_EQ(setup.state(), db::DataSetState::Edit) << "the edit in progress is neither posted nor dropped";
    setup.cancel();
}

TEST(GlobalDataOpen, FailuresCarryTheEngineText)
{
    test::TestDatabase t;
    TGlobalData data;
    try {
        data.open(t.path("absent.mdb"), QString::fromLatin1(test::kPassword));
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), "unable to open database file");
    }
    // After a failed open, reading a setting throws; an empty string would look like a setting
    // without a value.
    EXPECT_THROW(data.ReadSetting("提名年份"), db::DbError);

    const QString path = t.buildDelivered();
    try {
        // The same object is opened again after the failure, so an earlier failed open must not
        // block a later one.
        data.open(path, "not-the-password");
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), "file is not a database");
    }

    // a missing view stops the lists at that point
    db::Connection::open(path, QString::fromLatin1(test::kPassword))->execScript("DROP VIEW 视图省市");
    try {
        data.open(path, QString::fromLatin1(test::kPassword));
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), "no such table: 视图省市");
    }
    // Nations are opened before the provinces that need the dropped view, and professional titles
    // after them. The lists opened before the error stay open, so a caller that catches it holds a
    // partly opened object.
    EXPECT_TRUE(data.QueryNation->isActive());
    EXPECT_FALSE(data.QueryProfTitle->isActive());
}

TEST(DeliveredDatabase, OpensWithTheInstallationPasswordOnly)
{
    ASSERT_TRUE(QFile::exists(OVRA_DELIVERED_DB));
    EXPECT_NO_THROW(db::Connection::open(OVRA_DELIVERED_DB, "482915"));
    // Differs from the accepted password in the last digit only.
    EXPECT_THROW(db::Connection::open(OVRA_DELIVERED_DB, "482916"), db::DbError);
}
