// The statements carried over from the original engine give its results:
// null parts left out of the "&" chains, blank optional parts skipped, the
// ordering of votes and members.
#include "PaperFixture.h"
#include "PaperStatements.h"
#include "Statement.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace ovra;
using printing::PaperStatements;

namespace {

// Each test runs single statements directly on a fresh database, without a paper or a template in
// between. A failure here therefore points at the SQL and not at the filling.
class PaperStatementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = files.delivered();
        fixture = std::make_unique<test::PaperFixture>(*db);
    }
    // Runs the statement for one candidate and returns a single column, one entry per row in the
    // order the statement delivers them. Comparing the whole list checks values, row count and
    // order at once.
    QStringList column(const QString &sql, qint64 id, const QString &name)
    {
        db::Statement q(*db, sql);
        q.bindAll({{QStringLiteral("ID"), id}});
        // Columns are found by name, and the first one wins if a statement returns the same name
        // twice.
        int c = -1;
        for (int i = 0; i < q.columnCount(); ++i)
            if (q.columnName(i) == name && c < 0)
                c = i;
        EXPECT_GE(c, 0) << name.toStdString();
        QStringList out;
        // A null becomes <null>, so a test can tell it from an empty string. toString() would make
        // the two look the same.
        while (q.step())
            out << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        return out;
    }
    test::TestDatabase files;
    std::unique_ptr<db::Connection> db;
    std::unique_ptr<test::PaperFixture> fixture;
};

TEST_F(PaperStatementsTest, RecordListsJoinTheirPartsAsTheOriginalDid)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    // the first education row has no start month: "&" treats it as empty
    EXPECT_EQ(column(PaperStatements::education(), id, QStringLiteral("起止年月")),
              (QStringList{QStringLiteral("-1984.7"), QStringLiteral("1984.9-1986.7")}));
    // The second degree is one typed by hand, and the statement returns only the dictionary's
    // wording for it. The typed text is put in later: the personal information paper prints 医学学士
    // for that row.
    EXPECT_EQ(column(PaperStatements::education(), id, QStringLiteral("学位")),
              (QStringList{QStringLiteral("博士"), QStringLiteral("（手工填写）")}));
    // no administrative post, a title typed by hand
    EXPECT_EQ(column(PaperStatements::career(), id, QStringLiteral("职务职称")),
              (QStringList{QStringLiteral("/研究员/研究员"), QStringLiteral("主任/研究员/首席专家"),
                           QStringLiteral("主任/研究员/研究员")}));
    // Only the first row is looked at here, which also fixes that the list starts with the
    // fixture's first entry.
    EXPECT_EQ(column(PaperStatements::partTimePosts(), id, QStringLiteral("团体名称")).first(), QStringLiteral("兼职团体1"));
    // null category, blank grade and null certificate are left out with their labels
    EXPECT_EQ(column(PaperStatements::awards(), id, QStringLiteral("基本信息")),
              (QStringList{QStringLiteral("科技进步奖1，一等，排名：1，2011年，主要合作者：王五。"),
                           QStringLiteral("科技进步奖2，国家级，排名：1，2012年，主要合作者：王五。"),
                           QStringLiteral("科技进步奖3，国家级，一等，排名：1，2013年，主要合作者：王五。")}));
    EXPECT_EQ(column(PaperStatements::patents(), id, QStringLiteral("基本信息")).first(),
              QStringLiteral("专利名称1，2018年，专利类型：发明专利，专利号：ZL20181，排名：2。"));
    // " 是 " trimmed is 是; 否 is not
    EXPECT_EQ(column(PaperStatements::publications(), id, QStringLiteral("基本信息")).mid(0, 2),
              (QStringList{QStringLiteral("论文题目1，2020年，排名：1，是通讯作者，发表刊物（出版社）：病理学报。"),
                           QStringLiteral("论文题目2，2020年，排名：1，发表刊物（出版社）：病理学报。")}));
    EXPECT_EQ(column(PaperStatements::achievements(), id, QStringLiteral("作用贡献")).last(), QStringLiteral("成果贡献3"));
}

TEST_F(PaperStatementsTest, AMissingNameOfAnAwardStillPrintsTheRest)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    // Name, year and rank are cleared together because they behave differently. The rank
    // disappears along with its label, while the comma after the name and the 年 after the year
    // stay: ，一等，年，主要合作者：王五。 The row itself must not be lost or turn null.
    db->exec(QStringLiteral("UPDATE 候选人科技奖项 SET 奖项名称 = NULL, 获奖年份 = NULL, 排名 = NULL WHERE 候选人ID = :id AND 序号 = 1"),
             {{QStringLiteral("id"), id}});
    EXPECT_EQ(column(PaperStatements::awards(), id, QStringLiteral("基本信息")).first(),
              QStringLiteral("，一等，年，主要合作者：王五。"));
}

TEST_F(PaperStatementsTest, OnlyCurrentPartiesInTheirOrder)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    // A party counts as current when its end month is null or 至今. 民盟 ended in 2001.3 and is left
    // out, and the other two keep the order in which they were given.
    fixture->setParties(id, {{QStringLiteral("民盟"), QStringLiteral("2001.3")},
                             {QStringLiteral("中国共产党"), QVariant()},
                             {QStringLiteral("九三学社"), QStringLiteral("至今")}});
    EXPECT_EQ(column(PaperStatements::currentParties(), id, QStringLiteral("党派名称")),
              (QStringList{QStringLiteral("中国共产党"), QStringLiteral("九三学社")}));
}

TEST_F(PaperStatementsTest, VotesByCountThenNameAndMembersBySerial)
{
    const qint64 a = fixture->add(QStringLiteral("张立"), 2);
    const qint64 b = fixture->add(QStringLiteral("李明"), 2);
    const qint64 c = fixture->add(QStringLiteral("王强"), 2);
    const qint64 d = fixture->add(QStringLiteral("赵云"), 2);
    const qint64 loose = fixture->add(QStringLiteral("孙悟"), 2);
    const qint64 blank = fixture->add(QStringLiteral("周全"), 2);
    const qint64 blank2 = fixture->add(QStringLiteral("吴用"), 2);
    const QString group = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    // The members are handed over with the serials 3, 1, 2, so a statement that returned them in
    // the order of insertion would fail.
    fixture->setGroup(group, 21, {{QStringLiteral("委员丙"), 3, 1}, {QStringLiteral("委员甲"), 1, 37}, {QStringLiteral("委员乙"), 2, 2}});
    // 张立 and 王强 tie at 9 votes, with 张立 added first, so only the sort by name can put 王强 in front.
    // 赵云 belongs to the group but has no votes yet, and must still be listed.
    fixture->assign(a, group, 9);
    fixture->assign(b, group, 12);
    fixture->assign(c, group, 9);
    fixture->assign(d, group, QVariant());
    // Two candidates have votes but an empty group identifier. A statement that merely compared
    // identifiers would take them for a group of their own and list both.
    fixture->assign(blank, QString(), 3);
    fixture->assign(blank2, QString(), 4);
    // most votes first, ties by pinyin (wang before zhang), no votes last
    EXPECT_EQ(column(PaperStatements::selectionVotes(), a, QStringLiteral("姓名")),
              (QStringList{QStringLiteral("李明"), QStringLiteral("王强"), QStringLiteral("张立"), QStringLiteral("赵云")}));
    // One row is expected although four candidates share the group, as the number of voters
    // belongs to the group.
    EXPECT_EQ(column(PaperStatements::selectionVoters(), a, QStringLiteral("投票人数")), QStringList{QStringLiteral("21")});
    EXPECT_EQ(column(PaperStatements::selectionMembers(), a, QStringLiteral("姓名")),
              (QStringList{QStringLiteral("委员甲"), QStringLiteral("委员乙"), QStringLiteral("委员丙")}));
    // The first member has title 37. The statement returns the dictionary's wording and the typed
    // title in two columns, and the paper chooses between them.
    EXPECT_EQ(column(PaperStatements::selectionMembers(), a, QStringLiteral("职务")).first(), QStringLiteral("（手工填写）"));
    EXPECT_EQ(column(PaperStatements::selectionMembers(), a, QStringLiteral("职务其他")).first(), QStringLiteral("特聘专家"));
    // without a group: nobody, whether the column is null or empty
    for (qint64 id : {loose, blank}) {
        // The two lists return no row at all without a group, but the voters statement still
        // returns one row with a null in it. Code that reads it has to expect the null and not a
        // missing row.
        EXPECT_EQ(column(PaperStatements::selectionVotes(), id, QStringLiteral("姓名")), QStringList());
        EXPECT_EQ(column(PaperStatements::selectionMembers(), id, QStringLiteral("姓名")), QStringList());
        EXPECT_EQ(column(PaperStatements::selectionVoters(), id, QStringLiteral("投票人数")), QStringList{QStringLiteral("<null>")});
    }
}

TEST_F(PaperStatementsTest, CandidateRowsWithTheirDictionaryNames)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 1);
    // Only the country of birth is changed. Both countries come from the dictionary, so 中国 and 阿富汗
    // together prove that the two lookups are kept apart.
    fixture->set(id, QStringLiteral("候选人"), QStringLiteral("出生地国家ID"), 2);
    // The title has a different column name by channel, 技术职务 for 1 and 技术职称 for 2, though the
    // value is the same.
    EXPECT_EQ(column(PaperStatements::coverCandidate(1), id, QStringLiteral("技术职务")), QStringList{QStringLiteral("研究员")});
    EXPECT_EQ(column(PaperStatements::coverCandidate(2), id, QStringLiteral("技术职称")), QStringList{QStringLiteral("研究员")});
    EXPECT_EQ(column(PaperStatements::personalCandidate(), id, QStringLiteral("籍贯国家")), QStringList{QStringLiteral("中国")});
    EXPECT_EQ(column(PaperStatements::personalCandidate(), id, QStringLiteral("出生地国家")), QStringList{QStringLiteral("阿富汗")});
    // Only the presence of a single row is checked for the place and the department, not their
    // text.
    EXPECT_EQ(column(PaperStatements::personalCandidate(), id, QStringLiteral("出生地省市")).size(), 1);
    EXPECT_EQ(column(PaperStatements::workUnit(), id, QStringLiteral("所属部门")).size(), 1);
    // Three is the number of academicians the fixture gives a candidate of channel 1.
    EXPECT_EQ(column(PaperStatements::coverAcademicians(), id, QStringLiteral("院")).size(), 3);
    EXPECT_EQ(column(PaperStatements::academicianOpinions(), id, QStringLiteral("意见")),
              (QStringList{QStringLiteral("院士意见第1条"), QStringLiteral("院士意见第2条"), QStringLiteral("院士意见第3条")}));
}

// The photograph and the achievements document are read only by the one
// statement that pastes the document; every other statement leaves them.
TEST_F(PaperStatementsTest, OnlyTheAchievementsStatementReadsALongBinaryColumn)
{
    // These are the two columns that hold binary data. Add any further one here, and any new
    // statement that reads a candidate's row to the list below.
    const QStringList blobs{QStringLiteral("照片"), QStringLiteral("主要成就文档")};
    const QStringList statements{
        PaperStatements::candidateHeader(), PaperStatements::coverCandidate(1), PaperStatements::coverCandidate(5),
        PaperStatements::coverSecrecy(), PaperStatements::selectionOpinion(), PaperStatements::personalCandidate(),
        PaperStatements::contact(), PaperStatements::workUnit(), PaperStatements::unitReview(),
        PaperStatements::recommendation(), PaperStatements::selectionVoters()};
    for (const QString &sql : statements) {
        // The column names are known once the statement is prepared, so nothing is bound or
        // stepped and no candidate is needed.
        db::Statement q(*db, sql);
        for (int i = 0; i < q.columnCount(); ++i)
            EXPECT_FALSE(blobs.contains(q.columnName(i))) << sql.toStdString();
    }
    // The document has to be the only column, so that reading it brings nothing else along.
    db::Statement document(*db, PaperStatements::achievementsDocument());
    ASSERT_EQ(document.columnCount(), 1);
    EXPECT_EQ(document.columnName(0), QStringLiteral("主要成就文档"));
}

} // namespace
