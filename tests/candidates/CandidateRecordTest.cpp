#include "Abort.h"
#include "CandidateQuestions.h"
#include "CandidateRecord.h"
#include "Connection.h"
#include "Field.h"
#include "RecordSet.h"
#include "SaveError.h"
#include "TGlobalData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using candidates::CandidateRecord;

namespace {

struct ShownQuestions : candidates::CandidateQuestions {
    void showError(const QString &text) override { shown << text; }
    QStringList shown;
};

// a copy of the real encrypted fixture, opened as the program opens its database
void openFixture(const QTemporaryDir &dir, shell::TGlobalData &data)
{
    const QString path = dir.filePath("fixture.mdb");
    ASSERT_TRUE(QFile::copy(OVRA_FIXTURE_DB, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    data.open(path, "482915");
}

// The record of the fixture's 林清远 (ID 1).
class CandidateRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        openFixture(dir, data);
        record = std::make_unique<CandidateRecord>(data, 1, questions);
    }
    db::RecordSet &set(const char *name) { return *record->set(QString::fromLatin1(name)); }
    QVariant scalar(const QString &sql) { return data.connection().scalar(sql); }
    void edit(db::RecordSet &s, const QString &column, const QVariant &value)
    {
        if (s.state() == db::DataSetState::Browse)
            s.edit();
        s.setValue(column, value);
    }

    QTemporaryDir dir;
    shell::TGlobalData data;
    ShownQuestions questions;
    std::unique_ptr<CandidateRecord> record;
};

bool madeBetween(const QString &barcode, int kind, const QDateTime &from, const QDateTime &to)
{
    if (barcode.size() != 19 || !barcode.startsWith(QString::number(kind) + '@'))
        return false;
    const QDateTime at = QDateTime::fromString(barcode.mid(2), "yyyyMMddHHmmsszzz");
    return at.isValid() && at >= from.addMSecs(-1) && at <= to;
}

} // namespace

TEST(CandidateRecordRules, NextNumberIsOneAboveTheHighest)
{
    const std::pair<QList<QVariant>, int> cases[] = {
        {{}, 1},                      // the first row
        {{1, 2, 3}, 4},               // in order
        {{3, 1}, 4},                  // the highest, not the last
        {{QVariant(), 2}, 3},         // a row without number counts for nothing
        {{QVariant()}, 1},            // ... also alone
        {{0}, 1},
        {{QStringLiteral("7")}, 8},   // as read back from the file
    };
    for (const auto &[numbers, next] : cases)
        EXPECT_EQ(CandidateRecord::nextNumber(numbers), next) << numbers.size();
}

TEST(CandidateRecordRules, RequiredColumnWordingAndOtherTextsUnchanged)
{
    const std::pair<QString, QString> cases[] = {
        {"Field '学校' must have a value", "请检查字段 '学校' 是否填写完整"},
        {"Field '提名院士ID' must have a value", "请检查字段 '提名院士' 是否填写完整"},
        {"CHECK constraint failed: length(移动电话) <= 13", ""},
        {"Field '学校' is read only", ""},
    };
    for (const auto &[message, shown] : cases)
        EXPECT_EQ(CandidateRecord::missingValueText(message), shown) << message.toStdString();
}

TEST_F(CandidateRecordTest, NewRowsOfTheListsAreNumberedAndCarryTheCandidate)
{
    data.connection().exec("INSERT INTO 候选人所属党派 (候选人ID, 序号, 党派ID) VALUES (1, 5, 1), (1, 2, 2), (2, 9, 1)");
    record = std::make_unique<CandidateRecord>(data, 1, questions);
    struct Case {
        const char *set;
        int number;
    } const cases[] = {{"CDSParty", 6}, {"CDSSchoolRecord", 1}, {"CDSSocietyJob", 1}};
    for (const Case &c : cases) {
        db::RecordSet &s = set(c.set);
        const QDateTime before = QDateTime::currentDateTime();
        s.append();
        EXPECT_EQ(s.value("序号").toInt(), c.number) << c.set;
        EXPECT_EQ(s.value("候选人ID").toLongLong(), 1) << c.set;
        EXPECT_EQ(s.value("候选人UUID").toString(), "{6F1C2A10-3B4D-4E5F-8A9B-0C1D2E3F4A51}") << c.set;
        EXPECT_EQ(s.value("增选年度").toString(), "2027") << c.set;
        EXPECT_GE(s.value("创建时间").toDateTime(), before.addSecs(-1)) << c.set;
        s.cancel();
    }
    // a second new row follows the first one, not yet saved
    db::RecordSet &party = set("CDSParty");
    party.append();
    party.setValue("党派ID", 3);
    party.post();
    party.append();
    EXPECT_EQ(party.value("序号").toInt(), 7);
}

TEST_F(CandidateRecordTest, WatchedColumnsStampTheirBarcodes)
{
    struct Case {
        const char *watched;
        const char *barcode;
        int kind;
    } const cases[] = {{"单位审核意见", "单位审核意见条形码", 2}, {"提名院士意见", "提名院士意见条形码", 3},
                       {"推荐单位意见", "推荐单位意见条形码", 3}, {"遴选部门意见", "遴选意见条形码", 4},
                       {"成就贡献简介", "候选人信息条形码", 1}, {"主要成就文档", "候选人信息条形码", 1}};
    const QStringList barcodes{"单位审核意见条形码", "提名院士意见条形码", "推荐单位意见条形码", "遴选意见条形码"};
    for (const Case &c : cases) {
        record->cancel();
        db::RecordSet &extra = set("CDSExtraInfo");
        const QDateTime before = QDateTime::currentDateTime();
        edit(extra, QString::fromUtf8(c.watched), QStringLiteral("新的文字"));
        const QDateTime after = QDateTime::currentDateTime();
        const bool own = QString::fromUtf8(c.barcode) == "候选人信息条形码";
        const QString stamped = (own ? record->candidate() : extra).value(QString::fromUtf8(c.barcode)).toString();
        EXPECT_TRUE(madeBetween(stamped, c.kind, before, after)) << c.watched << " " << stamped.toStdString();
        for (const QString &other : barcodes) {
            if (other != QString::fromUtf8(c.barcode)) {
                EXPECT_TRUE(extra.value(other).isNull()) << c.watched << " " << other.toStdString();
            }
        }
        // the candidate's own stamp is posted at once: a pending change the save writes
        EXPECT_EQ(record->candidate().changeCount(), own ? 1 : 0) << c.watched;
        EXPECT_EQ(record->candidate().state(), db::DataSetState::Browse) << c.watched;
    }
}

TEST_F(CandidateRecordTest, ASavedSchoolRecordStampsTheCandidateInTheSameSave)
{
    // the name alone: one change, the barcode stays as it was
    edit(record->candidate(), "姓名", "林清远甲");
    ASSERT_TRUE(record->save());
    EXPECT_EQ(scalar("SELECT 姓名 FROM 候选人 WHERE ID=1").toString(), "林清远甲");
    EXPECT_TRUE(scalar("SELECT 候选人信息条形码 FROM 候选人 WHERE ID=1").isNull());

    db::RecordSet &school = set("CDSSchoolRecord");
    school.append();
    school.setValue("学校", "澄川大学");
    school.post();
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(record->save());
    EXPECT_TRUE(madeBetween(scalar("SELECT 候选人信息条形码 FROM 候选人 WHERE ID=1").toString(), 1, before,
                            QDateTime::currentDateTime()));
    EXPECT_EQ(scalar("SELECT 序号 FROM 候选人主要学历 WHERE 候选人ID=1 AND 学校='澄川大学'").toInt(), 1);
    EXPECT_FALSE(record->pending());
    EXPECT_TRUE(questions.shown.isEmpty()) << questions.shown.join('\n').toStdString();
}

TEST_F(CandidateRecordTest, SubjectIsTheDeepestLevelGiven)
{
    struct Case {
        QVariant third, second, first, subject;
    } const cases[] = {{31, 21, 11, 31}, {QVariant(), 12, 11, 12}, {QVariant(), QVariant(), 11, 11},
                       {31, QVariant(), QVariant(), 31}, {QVariant(), QVariant(), QVariant(), QVariant()}};
    db::RecordSet &c = record->candidate();
    edit(c, "学科ID", 99);
    c.post();
    for (const Case &k : cases) {
        edit(c, "三级学科ID", k.third);
        c.setValue("二级学科ID", k.second);
        c.setValue("一级学科ID", k.first);
        c.post();
        EXPECT_EQ(c.value("学科ID"), k.subject) << k.third.toInt() << "/" << k.second.toInt() << "/" << k.first.toInt();
    }
    ASSERT_TRUE(record->save());
    EXPECT_TRUE(scalar("SELECT 学科ID FROM 候选人 WHERE ID=1").isNull()) << "the earlier 99 is emptied";
}

TEST_F(CandidateRecordTest, EmptyDeclarationsWarnAndThePostGoesOn)
{
    const QString first = "无此类情况的，请在对应情况下方填写“无”；有此类情况的，请在对应情况前的□内划“√”，并在对应情况下方填写相应信息";
    const QString second = "请先在“无此类情况”或“有此类情况”前的□内划“√”；有此类情况的，需填写何时何处何原因受过何种处分或处理";
    struct Case {
        const char *column;
        QVariant value;
        QStringList shown;
    } const cases[] = {{"学风道德", QVariant(), {}},          {"学风道德", QString(""), {first}},
                       {"机关干部", QString(""), {first}},    {"军队干部", QString(""), {first}},
                       {"党政处分", QString(""), {second}},   {"党政处分", QString("无"), {}}};
    for (const Case &k : cases) {
        record->cancel();
        questions.shown.clear();
        edit(record->candidate(), QString::fromUtf8(k.column), k.value);
        record->candidate().setValue("姓名", "林清远乙");
        record->candidate().post();
        EXPECT_EQ(questions.shown, k.shown) << k.column;
        EXPECT_EQ(record->candidate().state(), db::DataSetState::Browse) << k.column;
    }
    ASSERT_TRUE(record->save());
    EXPECT_EQ(scalar("SELECT 党政处分 FROM 候选人 WHERE ID=1").toString(), "无");
}

TEST_F(CandidateRecordTest, AnAcademicianRowNeedsItsAcademicianAndGetsATemporaryKey)
{
    db::RecordSet &acad = set("CDSAcadList");
    acad.append();
    EXPECT_THROW(acad.post(), db::Abort);
    EXPECT_EQ(questions.shown, QStringList{"请选择提名院士！"});
    EXPECT_EQ(acad.state(), db::DataSetState::Insert) << "the row stays in editing";

    const QVariant academician = scalar("SELECT MIN(ID) FROM 院士");
    ASSERT_FALSE(academician.isNull());
    acad.setValue("提名院士ID", academician);
    acad.post();
    const qlonglong key = acad.value("ID").toLongLong();
    EXPECT_GE(key, 1);
    EXPECT_LE(key, 10000000);
    ASSERT_TRUE(record->save());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 候选人提名院士 WHERE 候选人ID=1").toInt(), 1);
}

TEST_F(CandidateRecordTest, ASaveWritesEverySetOrNone)
{
    db::RecordSet &school = set("CDSSchoolRecord");
    school.append();
    school.setValue("学校", "澄川大学");
    school.post();
    // the contact set is written long after the school records, within the same save
    edit(set("CDSContact"), "移动电话", QString(14, '1'));
    set("CDSContact").post();
    try {
        record->save();
        FAIL() << "a number longer than its column was written";
    } catch (const db::SaveError &e) {
        EXPECT_EQ(e.set(), &set("CDSContact"));
        EXPECT_EQ(e.column(), "移动电话");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 候选人主要学历").toInt(), 0) << "the school record was undone";
    EXPECT_TRUE(scalar("SELECT 候选人信息条形码 FROM 候选人 WHERE ID=1").isNull()) << "so was its stamp";
    EXPECT_EQ(school.changeCount(), 1) << "every change stays pending for another try";
    EXPECT_TRUE(record->pending());

    set("CDSContact").edit();
    set("CDSContact").setValue("移动电话", "13800000000");
    set("CDSContact").post();
    ASSERT_TRUE(record->save());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 候选人主要学历 WHERE 学校='澄川大学'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT 移动电话 FROM 候选人联系信息 WHERE 候选人ID=1").toString(), "13800000000");
    EXPECT_FALSE(record->pending());
}

TEST_F(CandidateRecordTest, AFailingPostStopsTheSaveBeforeAnythingIsWritten)
{
    edit(record->candidate(), "专业专长", "等学校");
    record->candidate().post();
    set("CDSSchoolRecord").append(); // no 学校
    try {
        record->save();
        FAIL() << "a school record without its school was posted";
    } catch (const db::SaveError &e) {
        EXPECT_EQ(e.set(), &set("CDSSchoolRecord"));
        EXPECT_EQ(CandidateRecord::missingValueText(e.message()), "请检查字段 '学校' 是否填写完整");
    }
    EXPECT_TRUE(scalar("SELECT 专业专长 FROM 候选人 WHERE ID=1").isNull());
    EXPECT_EQ(set("CDSSchoolRecord").state(), db::DataSetState::Insert);
}

TEST_F(CandidateRecordTest, CancelReturnsEverySetToItsLoadedRows)
{
    set("CDSParty").append();
    set("CDSParty").setValue("党派ID", 1);
    set("CDSParty").post();
    edit(record->candidate(), "姓名", "改过的");
    set("CDSPrize").append(); // still in editing
    ASSERT_TRUE(record->pending());
    record->cancel();
    EXPECT_FALSE(record->pending());
    EXPECT_EQ(set("CDSParty").recordCount(), 0);
    EXPECT_EQ(set("CDSPrize").recordCount(), 0);
    EXPECT_EQ(record->candidate().value("姓名").toString(), "林清远");
}

// 苏雨桐 (ID 2) holds 32010219700815562X; 欧阳明德 (ID 3, marked deleted) 440103195812300017.
TEST(CandidateRecordNumbers, ANumberInUseRefusesTheSaveWhateverBlanksSurroundIt)
{
    struct Case {
        const char *typed;
        bool saved;
        const char *stored; // as written when saved
    } const cases[] = {
        {"32010219700815562X", false, nullptr},
        {"32010219700815562x", false, nullptr}, // x and X are one number
        {"32010219700815562X ", false, nullptr},
        {" \t32010219700815562X\r\n", false, nullptr},
        {"110101196503071234", true, "110101196503071234"},   // the candidate's own row does not count
        {"110101196503071234\t", true, "110101196503071234"}, // and is written without the blank
        {"440103195812300017", true, "440103195812300017"},   // a deleted candidate's number is free
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        shell::TGlobalData data;
        openFixture(dir, data);
        ShownQuestions questions;
        CandidateRecord record(data, 1, questions);
        record.candidate().edit();
        record.candidate().setValue("证件号码", QString::fromUtf8(c.typed));
        record.candidate().setValue("姓名", "林清远丙");
        EXPECT_EQ(record.save(), c.saved) << c.typed;
        const QString stored = data.connection().scalar("SELECT 证件号码 FROM 候选人 WHERE ID=1").toString();
        if (c.saved) {
            EXPECT_TRUE(questions.shown.isEmpty()) << c.typed;
            EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.typed;
        } else {
            EXPECT_EQ(questions.shown, QStringList{CandidateRecord::duplicateText(QString::fromUtf8(c.typed).trimmed())})
                << c.typed;
            EXPECT_EQ(stored, "110101196503071234") << c.typed;
            EXPECT_EQ(data.connection().scalar("SELECT 姓名 FROM 候选人 WHERE ID=1").toString(), "林清远") << c.typed;
            EXPECT_EQ(record.candidate().state(), db::DataSetState::Edit) << "the edit stays for another number";
        }
    }
}
