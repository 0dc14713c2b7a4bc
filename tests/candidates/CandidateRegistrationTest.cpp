/*
 * Tests the saving of a typed candidate, the removal of blanks and the wiping of the candidate
 * tables against a database file. Each fixture test works on its own copy: SetUp opens it and a
 * record set over the undeleted candidates, type fills a new row without storing it, and save runs
 * the registration and gathers its hints. Results are then mostly read back through scalar, past
 * the record set, so that they show what the database holds. Settings are written before save,
 * since they steer what it fills in.
 */
#include "BlankRemoval.h"
#include "CandidateRegistration.h"
#include "CandidateWipe.h"
#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using candidates::CandidateRegistration;

namespace {

class CandidateRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath("fixture.mdb");
        ASSERT_TRUE(QFile::copy(OVRA_FIXTURE_DB, path));
        // QFile::copy carries the permissions over, so a read-only fixture would leave a copy that
        // cannot be written.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        data.open(path, "482915");
        set = std::make_unique<db::RecordSet>(data.connection());
        set->setSql("SELECT *\nFROM 候选人\nWHERE 是否删除='否'");
        set->setUpdateTable("候选人");
        set->open();
    }
    // Leaves the set in Insert with only these fields filled; the deleted flag, year, channel and
    // UUID are left for save to supply.
    void type(const QString &name, const QString &number, const QString &kind = "身份证")
    {
        set->append();
        set->field("姓名").setValue(name);
        set->field("性别").setValue("女");
        set->field("出生日期").setValue(QDate(1966, 6, 6));
        set->field("证件类型").setValue(kind);
        set->field("证件号码").setValue(number);
        set->field("拟提名学部ID").setValue(8);
    }
    CandidateRegistration::Outcome save()
    {
        return CandidateRegistration(data, [this](const QString &h) { hints << h; }).save(*set);
    }
    QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return data.connection().scalar(sql, p); }

    // Declared first and so destroyed last: the record set goes before the data it reads through,
    // and both before the directory with the file.
    QTemporaryDir dir;
    shell::TGlobalData data;
    std::unique_ptr<db::RecordSet> set;
    QStringList hints;
};

} // namespace

TEST(BlankRemoval, RemovesEveryBlankAndIdeographicBlank)
{
    const std::pair<QString, QString> cases[] = {
        {"张 三", "张三"}, {"张\u3000三", "张三"}, {" 欧阳\u3000 明德 ", "欧阳明德"},
        {"1101 0119 6503 0712 34", "110101196503071234"}, {"无空格", "无空格"}, {"", ""}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(candidates::BlankRemoval::apply(in), out) << in.toStdString();
}

TEST_F(CandidateRegistrationTest, SavesTheRowWithItsCompanionRowsAndTheSettings)
{
    data.WriteSetting("遴选部门类别ID", "2");
    data.WriteSetting("遴选部门ID", "82");
    // 18 digits and a tab make 19 characters, so the hint appears although the stored number has
    // the right length.
    type("赵明远", "110101196606061234\t");
    const auto outcome = save();
    ASSERT_TRUE(outcome.saved) << outcome.error.toStdString();
    EXPECT_EQ(hints, QStringList{CandidateRegistration::lengthHint()}) << "the length is that of the number as typed";
    const QVariantMap id{{"ID", outcome.id}};
    EXPECT_EQ(scalar("SELECT 证件号码 FROM 候选人 WHERE ID=:ID", id).toString(), "110101196606061234");
    EXPECT_EQ(scalar("SELECT 是否删除 FROM 候选人 WHERE ID=:ID", id).toString(), "否");
    EXPECT_EQ(scalar("SELECT 增选年度 FROM 候选人 WHERE ID=:ID", id).toString(), "2027");
    EXPECT_EQ(scalar("SELECT 提名渠道ID FROM 候选人 WHERE ID=:ID", id).toInt(), 2);
    EXPECT_EQ(scalar("SELECT 遴选部门ID FROM 候选人 WHERE ID=:ID", id).toInt(), 82);
    const QString uuid = scalar("SELECT 候选人UUID FROM 候选人 WHERE ID=:ID", id).toString();
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$").match(uuid).hasMatch())
        << uuid.toStdString();
    // A table name cannot be bound as a parameter, so it is put into the text; the ID, year and
    // UUID together tie each companion row to this candidate.
    for (const char *table : {"候选人补充信息", "候选人工作单位", "候选人联系信息"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 候选人ID=:ID AND 增选年度='2027' AND 候选人UUID=:U")
                             .arg(QString::fromUtf8(table)),
                         {{"ID", outcome.id}, {"U", uuid}})
                      .toInt(),
                  1)
            << table;
    EXPECT_EQ(set->field("ID").asInteger(), outcome.id) << "the new row stays current";
}

TEST_F(CandidateRegistrationTest, ShortIdentityNumberOnlyHints)
{
    data.WriteSetting("遴选部门类别ID", "1");
    type("钱多多", "11010119660606123");
    const auto outcome = save();
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(hints, QStringList{"提示:身份证号码长度非18位，请核实"});
    const QVariantMap id{{"ID", outcome.id}};
    EXPECT_EQ(scalar("SELECT 提名渠道ID FROM 候选人 WHERE ID=:ID", id).toInt(), 1);
    EXPECT_TRUE(scalar("SELECT 遴选部门ID FROM 候选人 WHERE ID=:ID", id).isNull()) << "channel 1 has no department";

    // Hints gather over all saves of a test, so the earlier one has to go before the next check.
    hints.clear();
    type("孙护照", "E1234567", "护照");
    EXPECT_TRUE(save().saved);
    EXPECT_TRUE(hints.isEmpty()) << "only 身份证 numbers are measured";
}

TEST_F(CandidateRegistrationTest, DuplicateNumbers)
{
    data.WriteSetting("遴选部门类别ID", "1");
    // 苏雨桐 holds 32010219700815562X; x and X are the same number
    type("李雷", "32010219700815562x");
    auto outcome = save();
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, "身份证件号 32010219700815562x 已存在，请勿重复添加候选人！");
    EXPECT_EQ(set->state(), db::DataSetState::Insert) << "the row stays in editing";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 候选人").toInt(), 3) << "nothing written";

    // 欧阳明德 is marked deleted: his number may be used again
    set->field("证件号码").setValue("440103195812300017");
    EXPECT_TRUE(save().saved);
}

TEST_F(CandidateRegistrationTest, DefaultGroupAndNominatingUnit)
{
    data.WriteSetting("遴选部门类别ID", "2");
    data.WriteSetting("遴选部门ID", "82");
    // The group belongs to department 82, the one in the settings, and this test has not yet
    // written 是否分组; the first save is expected to give the row {G}.
    data.connection().exec("INSERT INTO 遴选委员会 (遴选委员会UUID, 遴选部门ID, 序号, 名称) VALUES ('{G}', 82, 0, '不分组')");
    type("周一", "110101196606060001");
    auto outcome = save();
    EXPECT_EQ(scalar("SELECT 遴选委员会UUID FROM 候选人 WHERE ID=:ID", {{"ID", outcome.id}}).toString(), "{G}");

    data.WriteSetting("是否分组", "1");
    type("周二", "110101196606060002");
    outcome = save();
    EXPECT_TRUE(scalar("SELECT 遴选委员会UUID FROM 候选人 WHERE ID=:ID", {{"ID", outcome.id}}).isNull());

    data.WriteSetting("遴选部门类别ID", "5");
    data.WriteSetting("是否提名单位", "1");
    // Back to 0 so that the missing group below can only come from the unit; left at 1, grouping
    // alone would explain it.
    data.WriteSetting("是否分组", "0");
    data.WriteSetting("推荐单位名称", "某推荐单位");
    data.WriteSetting("推荐单位负责人", "吴六");
    type("周三", "110101196606060003");
    outcome = save();
    const QVariantMap id{{"ID", outcome.id}};
    EXPECT_EQ(scalar("SELECT 推荐单位名称 || '/' || 推荐单位负责人 FROM 候选人 WHERE ID=:ID", id).toString(), "某推荐单位/吴六");
    EXPECT_TRUE(scalar("SELECT 遴选委员会UUID FROM 候选人 WHERE ID=:ID", id).isNull()) << "a unit looks up no group";
}

TEST_F(CandidateRegistrationTest, AFailingCompanionInsertWritesNothing)
{
    data.WriteSetting("遴选部门类别ID", "1");
    // With one companion table gone its insert must throw, and the counts below show that no row
    // of the failed save remains.
    data.connection().execScript("DROP TABLE 候选人联系信息");
    type("郑失败", "110101196606069999");
    EXPECT_THROW(save(), db::DbError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 候选人 WHERE 姓名='郑失败'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 候选人补充信息").toInt(), 3);
    EXPECT_EQ(set->state(), db::DataSetState::Insert) << "the typed row is back for another try";
    EXPECT_EQ(set->field("姓名").asString(), "郑失败");
    EXPECT_TRUE(set->field("候选人UUID").isNull());
}

TEST_F(CandidateRegistrationTest, WipeEmptiesEveryCandidateAndCommitteeTableOrNothing)
{
    data.connection().exec("INSERT INTO 遴选委员会 (名称) VALUES ('第一组')");
    data.connection().exec("INSERT INTO 遴选单位信息 (单位名称) VALUES ('本单位')");
    // Makes one wipe statement fail while the tables still hold rows, so a partial wipe would show
    // in the counts.
    data.connection().execScript("DROP TABLE 候选人人大政协");
    EXPECT_THROW(candidates::CandidateWipe::run(data.connection()), db::DbError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 遴选委员会").toInt(), 1) << "statements before the failing one are undone";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 候选人补充信息").toInt(), 3);

    data.connection().execScript("CREATE TABLE 候选人人大政协 (ID INTEGER)");
    const int settings = scalar("SELECT COUNT(*) FROM 下发系统设置").toInt();
    candidates::CandidateWipe::run(data.connection());
    for (const QString &sql : candidates::CandidateWipe::statements()) {
        // Takes the fourth word onward without the last character: "DELETE * FROM T;" would give
        // T. A statement of another shape breaks this loop.
        const QString table = sql.section(' ', 3).chopped(1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table).toInt(), 0) << table.toStdString();
    }
    // The fixed count keeps the loop above from passing on a shortened list; a table added to the
    // wipe changes it.
    EXPECT_EQ(candidates::CandidateWipe::statements().size(), 18);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 下发系统设置").toInt(), settings);
}
