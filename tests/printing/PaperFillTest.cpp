// The papers' plans applied to a template held as text: which placeholder
// gets which value, and in which order. The same paths run against the real
// office in PapersOfficeTest.
#include "AcademicianOpinionsPaper.h"
#include "CoverPaper.h"
#include "DocumentPrint.h"
#include "NominationPapers.h"
#include "OdfReading.h"
#include "PaperFixture.h"
#include "PersonalInformationPaper.h"
#include "RecordSet.h"
#include "PlanOnText.h"
#include "SelectionOpinionPaper.h"
#include "TestDatabase.h"
#include "UnitReviewPaper.h"

#include <gtest/gtest.h>

using namespace ovra;
using printing::NominationPapers;

namespace {

// Every test gets a freshly set up database and reaches the papers by one of two paths. fill()
// applies a paper's plan to a short template written in the test, so the expected string shows
// each replacement. filledXml() runs the delivered template through DocumentPrint and returns its
// XML, for checks on layout that a line of text cannot show.
class PaperFillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record set and the fixture are both built on this one connection, so it has to exist
        // first. What the fixture writes is what the paper then reads.
        db = files.delivered();
        query = std::make_unique<db::RecordSet>(*db);
        fixture = std::make_unique<test::PaperFixture>(*db);
    }
    // The paper class is a template argument, so a test names it in the call. `removed` receives
    // the table rows the plan takes out, written as bookmark×rows, and `note` the paper's message
    // to the user. Both are optional.
    template <class Paper>
    QString fill(qint64 id, const QString &templateText, QStringList *removed = nullptr, QString *note = nullptr)
    {
        Paper paper(*query, id);
        const printing::FillPlan plan = paper.plan();
        // The note is taken after plan() and assigned even when it is empty, so a variable reused
        // for a second fill does not keep the first text. The achievements test relies on this.
        if (note)
            *note = paper.note();
        return test::PlanOnText::apply(templateText, plan, removed);
    }
    // the delivered template of the paper filled in our code, as the office gets it
    QByteArray filledXml(printing::PaperKind kind, qint64 id)
    {
        // Here the class is chosen at run time from the kind, which lets one loop run over papers
        // of different classes.
        auto paper = printing::NominationPapers::make(kind, *query, id);
        return printing::DocumentPrint::fill(*query, paper->job()).xml;
    }
    // Members are destroyed in reverse order: the fixture and the record set go before the
    // connection they were built on, and the connection before the test database it came from.
    // Keep this order when adding a member.
    test::TestDatabase files;
    std::unique_ptr<db::Connection> db;
    std::unique_ptr<db::RecordSet> query;
    std::unique_ptr<test::PaperFixture> fixture;
};

TEST_F(PaperFillTest, CoverByChannel)
{
    // One template holds placeholders of both kinds of cover. A placeholder the channel's plan
    // does not know stays in the text as written, while a known one without a value becomes empty,
    // so the two cases can be told apart.
    const QString cover = QStringLiteral("[$候选人$姓名$][$候选人$技术职务$][$候选人$专业专长$][$候选人$拟提名学部$]"
                                         "[$候选人$推荐部门学术团体$][$候选人$密级和时限$][$候$院0$][$候$院5$]");
    // The fixture gives a candidate of channel 1 three academicians, so slot 0 prints a name and
    // slot 5, known but unfilled, prints nothing: [柏鸿章][].
    const qint64 two = fixture->add(QStringLiteral("林清"), 1);
    const QString academicians = fill<printing::CoverPaper>(two, cover);
    EXPECT_TRUE(academicians.startsWith(QStringLiteral("[林\u3000清][研究员][")));
    EXPECT_TRUE(academicians.contains(QStringLiteral("[$候选人$推荐部门学术团体$]"))) << "not a placeholder of channel 1";
    EXPECT_TRUE(academicians.endsWith(QStringLiteral("[柏鸿章][]")));

    const qint64 special = fixture->add(QStringLiteral("林清远"), 5);
    fixture->set(special, QStringLiteral("候选人补充信息"), QStringLiteral("单位附件密级"), QStringLiteral("秘密"));
    fixture->set(special, QStringLiteral("候选人补充信息"), QStringLiteral("单位密级时限"), QStringLiteral("10"));
    // Title 37 is the dictionary row that reads （手工填写）, as the statements test shows for a group
    // member. The cover must not print that wording, so 主任医师 is expected in its place.
    fixture->set(special, QStringLiteral("候选人"), QStringLiteral("技术职称ID"), 37);
    const QString five = fill<printing::CoverPaper>(special, cover);
    EXPECT_TRUE(five.startsWith(QStringLiteral("[林清远][主任医师][")));
    // Grade 秘密 and period 10 are joined to 秘密 ★ 10年. The academician slot stays as a raw
    // placeholder because the cover of channel 5 has no academicians.
    EXPECT_TRUE(five.contains(QStringLiteral("[中国病理学会][秘密 ★ 10年][$候$院0$]")));
}

TEST_F(PaperFillTest, PersonalInformationDeclarationsAndMissingAchievements)
{
    const qint64 id = fixture->add(QStringLiteral("林清"), 2);
    // A null declaration must leave both boxes empty and print no text, which gives [□□] below.
    // The untouched 学风道德 holds 无 and gives ☑□.
    fixture->set(id, QStringLiteral("候选人"), QStringLiteral("党政处分"), QString());
    // 机关干部 has a single box followed by its text, so 无 prints as □无. Of the school slots only 0
    // and 1 have rows, since the fixture adds two education rows, and 学校2 comes out empty.
    const QString text = QStringLiteral("[$候$姓名$][$候$学风道德1$$候$学风道德2$$候$学风道德$][$候$机关干部1$$候$机关干部$]"
                                        "[$候$党政处分1$$候$党政处分2$$候$党政处分$][$候$党派$][$候$出生日期$][$候$接受提名$]"
                                        "[$学$学校0$][$学$学位1$][$学$学校2$][«主要成就»]");
    QString note;
    // Without an achievements document the bookmark stays where it is with nothing after it. The
    // paper is still filled, and the gap is reported through the note instead of an exception.
    const QString filled = fill<printing::PersonalInformationPaper>(id, text, nullptr, &note);
    EXPECT_EQ(filled, QStringLiteral("[林清][☑□][□无][□□][中共 九三学社 ][1965/03/08][中国科协][学校1][医学学士][][«主要成就»]"));
    EXPECT_EQ(note, printing::PersonalInformationPaper::missingAchievementsNote());

    // With a document stored, its bytes follow the bookmark unchanged and the note goes back to
    // empty.
    fixture->setAchievementsDocument(id, QByteArrayLiteral("{\\rtf1 主要成就正文}"));
    EXPECT_TRUE(fill<printing::PersonalInformationPaper>(id, text, nullptr, &note).endsWith(QStringLiteral("[«主要成就»{\\rtf1 主要成就正文}]")));
    EXPECT_EQ(note, QString());
    // bytes that are no document are refused before the office sees them
    fixture->setAchievementsDocument(id, QByteArrayLiteral("主要成就正文"));
    EXPECT_THROW(fill<printing::PersonalInformationPaper>(id, text), office::OfficeError);
}

TEST_F(PaperFillTest, UnitReviewVolumesAndSecrecy)
{
    // With no secrecy grade, 密级1 carries the whole phrase 无涉密内容 and 密级2 is empty. With 秘密 the
    // phrase splits into 密级为： and the grade. A missing number of volumes prints as 0.
    const QString text = QStringLiteral("«意见»[$提$附件$][$提$密级$][$候$密级1$][$候$密级2$]");
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    EXPECT_EQ(fill<printing::UnitReviewPaper>(id, text), QStringLiteral("«意见»同意推荐。该同志政治立场坚定，学风严谨。[0][][无涉密内容][]"));
    // the user's own text is printed as typed, never taken for a placeholder
    fixture->set(id, QStringLiteral("候选人补充信息"), QStringLiteral("单位审核意见"), QStringLiteral("附件见$提$附件$。"));
    // The opinion contains the same characters as a placeholder of the template. The typed one
    // survives and the template's own becomes 0, so inserted text must not be searched again for
    // placeholders.
    EXPECT_EQ(fill<printing::UnitReviewPaper>(id, text), QStringLiteral("«意见»附件见$提$附件$。[0][][无涉密内容][]"));
    const qint64 five = fixture->add(QStringLiteral("林清远"), 5);
    fixture->set(five, QStringLiteral("候选人补充信息"), QStringLiteral("单位附件册数"), QStringLiteral("2"));
    fixture->set(five, QStringLiteral("候选人补充信息"), QStringLiteral("单位附件密级"), QStringLiteral("秘密"));
    EXPECT_TRUE(fill<printing::UnitReviewPaper>(five, text).endsWith(QStringLiteral("[2][，密级情况为：秘密][密级为：][秘密]")));
}

TEST_F(PaperFillTest, EmptyAcademicianSlotsLoseTwoRowsEach)
{
    QString text;
    // Six bookmarks, numbered from 0, stand for the six opinion slots of the template.
    for (int k = 0; k < 6; ++k)
        text += QStringLiteral("«院士意见%1»|").arg(k);
    const qint64 id = fixture->add(QStringLiteral("林清远"), 1);
    QStringList removed;
    const QString filled = fill<printing::AcademicianOpinionsPaper>(id, text, &removed);
    EXPECT_TRUE(filled.startsWith(QStringLiteral("«院士意见0»院士意见第1条|«院士意见1»院士意见第2条|«院士意见2»院士意见第3条|")));
    // Three opinions fill slots 0 to 2, and slots 3, 4 and 5 are taken out with two table rows
    // each, which PlanOnText reports as ×2.
    EXPECT_EQ(removed, (QStringList{QStringLiteral("院士意见3×2"), QStringLiteral("院士意见4×2"), QStringLiteral("院士意见5×2")}));
    // Seven academicians do not fit six slots. The paper must refuse with an error, because
    // leaving the seventh out would print an incomplete paper that looks finished.
    fixture->setAcademicians(id, 7);
    EXPECT_THROW(fill<printing::AcademicianOpinionsPaper>(id, text), office::OfficeError);
}

TEST_F(PaperFillTest, SelectionVotesAndEmptyMemberRows)
{
    // Slot 19 lies far beyond the one member of the group and must come out empty, not stay as a
    // placeholder.
    const QString text = QStringLiteral("«意见»[$遴选$投票人数$][$遴选$得票数$][$遴选$姓名0$/$遴选$职务0$][$遴选$姓名19$]");
    const qint64 a = fixture->add(QStringLiteral("张立"), 2);
    const qint64 b = fixture->add(QStringLiteral("李明"), 2);
    const QString group = QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}");
    fixture->setGroup(group, 15, {{QStringLiteral("委员甲"), 1, 37}});
    // The candidate with 9 votes is assigned first and the one with 12 second, yet 李明(12票) is
    // expected in front: the order comes from the votes. The member has title 37, so the typed
    // 特聘专家 is printed.
    fixture->assign(a, group, 9);
    fixture->assign(b, group, 12);
    EXPECT_EQ(fill<printing::SelectionOpinionPaper>(a, text),
              QStringLiteral("«意见»经遴选委员会投票，同意提名。[15][李明(12票)   张立(9票)   ][委员甲/特聘专家][]"));
    // A candidate outside any group still gets the opinion, with empty numbers and names. The
    // slash that remains belongs to the template, between two empty placeholders.
    const qint64 loose = fixture->add(QStringLiteral("王强"), 2);
    EXPECT_EQ(fill<printing::SelectionOpinionPaper>(loose, text), QStringLiteral("«意见»经遴选委员会投票，同意提名。[][][/][]"));
}

// The delivered templates as filled: the blank before 人 stays when the
// candidate has no group, and every table with a heading row prints it again
// on each page it runs onto (the academicians' opinions take two pages).
TEST_F(PaperFillTest, DeliveredTemplatesKeepTheBlankAndRepeatTheirHeadings)
{
    const QString group = QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555556}");
    fixture->setGroup(group, 15, {{QStringLiteral("委员甲"), 1, 37}});
    // Channels 2 and 5 are the ones whose list of papers can include the selection opinion.
    for (int channel : {2, 5}) {
        const qint64 loose = fixture->add(QStringLiteral("王强"), channel);
        const qint64 placed = fixture->add(QStringLiteral("张立"), channel);
        fixture->assign(placed, group, 9);
        const struct {
            qint64 id;
            QString voters;
        } cases[] = {{loose, QStringLiteral("Cell: 人")}, {placed, QStringLiteral("Cell:15 人")}};
        for (const auto &c : cases) {
            const QStringList text =
                test::odfParagraphs(filledXml(NominationPapers::kind<printing::SelectionOpinionPaper>(), c.id));
            // The label and its value are neighbouring paragraphs, so the cell after the label
            // holds the number of voters. The assertion stops the test when the label is missing,
            // as label + 1 would otherwise point at the first paragraph.
            const qsizetype label = text.indexOf(QStringLiteral("CellLabel:投票人数"));
            ASSERT_GE(label, 0) << channel;
            EXPECT_EQ(text.value(label + 1), c.voters) << channel;
        }
    }

    // A heading row is compared as its cell texts joined with |, under the name of its table.
    const QStringList opinions{QStringLiteral("提名院士|推荐意见")};
    const QStringList members{QStringLiteral("序号|姓名|职务（职称）|工作单位|签名")};
    const QMap<QString, QStringList> personal{
        {QStringLiteral("主要学历（从大学开始填写）"), {QStringLiteral("起止年月|学校（院、系）|专业|学位")}},
        {QStringLiteral("主要经历"), {QStringLiteral("起止年月|工作单位|行政职务/技术职务/职称")}},
        {QStringLiteral("主要学术团体兼职"), {QStringLiteral("起止年月|学术团体名称|兼职职务")}},
        {QStringLiteral("科技奖项"),
         {QStringLiteral("序号|奖项名称、类别、等级、排名、年份、证书号码、主要合作者|候选人的主要作用和贡献")}},
        {QStringLiteral("发明专利"),
         {QStringLiteral(
             "序号|专利名称、年份、类型、专利号、发明（设计）人、排名、主要合作者|候选人的主要作用和贡献")}},
        {QStringLiteral("代表性论文、著作"),
         {QStringLiteral(
             "序号|论文（著作）名称、发表年份、排名、通讯作者、主要合作者、发表刊物（出版社）|候选人的主要作用和贡献")}},
        {QStringLiteral("主要科技成果"), {QStringLiteral("序号|成果简介|候选人的主要贡献")}},
    };
    const qint64 one = fixture->add(QStringLiteral("林清远"), 1);
    // Six academicians fill all the slots, so no rows are removed and the opinions table has its
    // full length.
    fixture->setAcademicians(one, 6);
    const qint64 two = fixture->add(QStringLiteral("林清远"), 2);
    fixture->assign(two, group, 9);
    const struct {
        printing::PaperKind kind;
        qint64 id;
        QMap<QString, QStringList> headings;
    } papers[] = {
        {NominationPapers::kind<printing::AcademicianOpinionsPaper>(),
         one,
         {{QStringLiteral("院士推荐意见"), opinions}}},
        {NominationPapers::kind<printing::SelectionOpinionPaper>(), two, {{QStringLiteral("成员名单"), members}}},
        {NominationPapers::kind<printing::PersonalInformationPaper>(), two, personal},
        {NominationPapers::kind<printing::CoverPaper>(), one, {}},
        {NominationPapers::kind<printing::UnitReviewPaper>(), two, {}},
        {NominationPapers::kind<printing::RecommendationPaper>(), two, {}},
    };
    // The whole map is compared, so a table that repeats a heading without being listed fails as
    // well. The empty maps state that those papers have no such table.
    for (const auto &p : papers) {
        SCOPED_TRACE(printing::NominationPapers::title(p.kind).toStdString());
        EXPECT_EQ(test::odfRepeatedHeadings(filledXml(p.kind, p.id)), p.headings);
    }
}

} // namespace
