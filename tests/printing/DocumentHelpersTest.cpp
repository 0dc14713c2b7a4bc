// The plan's values and the row helpers on a real database, filled into a
// real template and read back by the real office.
#include "DocumentHelpers.h"
#include "FillPlan.h"
#include "FlatOdfFiller.h"
#include "OfficeError.h"
#include "OfficeTestSupport.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "TextDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::office::OfficeError;
using ovra::printing::DocumentHelpers;
using ovra::printing::FillPlan;
using ovra::test::OfficeEnvironment;

namespace {

// Checks FillPlan and the row helpers by their effect on a filled template. A small member table
// supplies the rows, a helper turns them into plan entries, and filled() writes a flat ODF file,
// runs FlatOdfFiller over its bytes and has the office read the result back as plain text.
// Expected values are therefore the text of the finished document, with a line break between
// paragraphs. Placeholders and bookmarks are tested apart because they treat a surplus row
// differently: a placeholder the template lacks is passed over, a missing bookmark is an error.
class DocumentHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = databases.empty();
        // Row 2 carries the marker （手工填写） with the real duty in 职务其他. The tests use it to tell
        // whether the other column took the marker's place.
        connection->execScript(QStringLiteral(
            "CREATE TABLE 成员 (排序 INTEGER, 姓名 TEXT, 职务 TEXT, 职务其他 TEXT);"
            "INSERT INTO 成员 VALUES (1, '张三', '教授', NULL);"
            "INSERT INTO 成员 VALUES (2, '李四', '（手工填写）', '特聘顾问');"
            "INSERT INTO 成员 VALUES (3, '王五', '研究员', NULL);"));
        query = std::make_unique<db::RecordSet>(*connection);
    }
    // the template's text once the plan is in, as the office reads it
    QString filled(const QString &body, const FillPlan &plan)
    {
        // The counter gives each call its own file, as one test may fill several templates in the
        // same folder.
        const QString path = dir.filePath(QStringLiteral("模板%1.fodt").arg(++opened));
        test::writeFlatText(path, body);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray xml = printing::FlatOdfFiller::fill(file.readAll(), plan);
        // Reading left the position at the end. Shrinking the file to 0 moves it back to the
        // start, so the new XML replaces the old from byte 0.
        file.resize(0);
        file.write(xml);
        file.close();
        auto doc = OfficeEnvironment::session().openText(path, false);
        const QString text = doc->plainText();
        doc->close();
        return text;
    }

    test::TestDatabase databases;
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::RecordSet> query;
    QTemporaryDir dir;
    int opened = 0;
};

TEST_F(DocumentHelpersTest, ValuesAreCutTo254CharactersAndMatchedIgnoringCase)
{
    // The digits repeat every ten characters, so a cut in the wrong place shows: left(254) ends at
    // index 253, which is a 3.
    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QChar(u'0' + i % 10);
    FillPlan plan;
    plan.put(QStringLiteral("$候$长文$"), longText);
    plan.put(QStringLiteral("$候$SHORT$"), QStringLiteral("短"));
    plan.put(QStringLiteral("$候$short$"), QStringLiteral("第二个值不算"));
    plan.put(QStringLiteral("$候$x$"), QString()); // removes the placeholder
    const QStringList lines =
        filled(QStringLiteral("<text:p>前$候$长文$后</text:p><text:p>$候$Short$ $候$x$</text:p>"), plan).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("前") + longText.left(254) + QStringLiteral("后"));
    // 短 comes from the first put; the later $候$short$ does not overwrite it. The space is the one
    // between the two placeholders.
    EXPECT_EQ(lines.at(1), QStringLiteral("短 "));
    EXPECT_THROW(plan.put(QStringLiteral("候选人姓名"), QStringLiteral("x")), OfficeError) << "not a placeholder";
}

TEST_F(DocumentHelpersTest, PlaceholderRowsAreFilledNumberedAndTheRestEmptied)
{
    QString rows;
    for (int k = 0; k < 6; ++k)
        rows += QStringLiteral("<table:table-row><table:table-cell><text:p>$CY$序号%1$</text:p></table:table-cell>"
                               "<table:table-cell><text:p>$CY$姓名%1$</text:p></table:table-cell>"
                               "<table:table-cell><text:p>$CY$职务%1$</text:p></table:table-cell></table:table-row>")
                    .arg(k);
    const QString body = QStringLiteral("<table:table table:name=\"成员\"><table:table-column table:number-columns-repeated=\"3\"/>") +
                         rows + QStringLiteral("</table:table><text:p>完</text:p>");
    FillPlan plan;
    // 序号 is no column of the query below. The helper numbers the rows itself, from 1, while the
    // placeholder suffixes count from 0.
    const QStringList fields = {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("职务")};
    // two rows for six in the template; the prefix's letter case does not matter
    const int n = DocumentHelpers::FillPlaceholderRows(
        plan, *query, QStringLiteral("SELECT 姓名, 职务, 职务其他 FROM 成员 WHERE 排序 <= 2 ORDER BY 排序"),
        QStringLiteral("cy"), 6, fields);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(query->isActive());
    const QString text = filled(body, plan);
    // Rows 0 and 1 are filled; the other 4 rows of 3 cells give 4 × 3 = 12 empty lines before 完.
    EXPECT_TRUE(text.startsWith(QStringLiteral("1\n张三\n教授\n2\n李四\n特聘顾问\n") + QStringLiteral("\n").repeated(12) +
                                QStringLiteral("完")))
        << text.toStdString();

    // more rows than the template holds: all are worked through, the extra ones find nothing
    FillPlan small;
    EXPECT_EQ(DocumentHelpers::FillPlaceholderRows(small, *query,
                                                   QStringLiteral("SELECT 姓名 FROM 成员 ORDER BY 排序"),
                                                   QStringLiteral("CY"), 2, {QStringLiteral("姓名")}),
              3);
    EXPECT_EQ(filled(QStringLiteral("<text:p>$CY$姓名0$ $CY$姓名1$</text:p>"), small), QStringLiteral("张三 李四"));
}

TEST_F(DocumentHelpersTest, BookmarkRowsAreInsertedAndAMissingBookmarkFails)
{
    const QString body = QStringLiteral("<text:p>0：<text:bookmark text:name=\"意见姓名0\"/>，<text:bookmark text:name=\"意见职务0\"/></text:p>"
                                        "<text:p>1：<text:bookmark text:name=\"意见姓名1\"/>，<text:bookmark text:name=\"意见职务1\"/></text:p>");
    FillPlan plan;
    const QStringList fields = {QStringLiteral("姓名"), QStringLiteral("职务")};
    EXPECT_EQ(DocumentHelpers::FillBookmarkRows(plan, *query,
                                                QStringLiteral("SELECT 姓名, 职务 FROM 成员 WHERE 排序 <= 2 ORDER BY 排序"),
                                                QStringLiteral("意见"), fields),
              2);
    // This query does not select 职务其他, and the marker goes in as it stands instead of 特聘顾问.
    EXPECT_EQ(filled(body, plan), QStringLiteral("0：张三，教授\n1：李四，（手工填写）"));
    try {
        FillPlan all;
        DocumentHelpers::FillBookmarkRows(all, *query, QStringLiteral("SELECT 姓名, 职务 FROM 成员 ORDER BY 排序"),
                                          QStringLiteral("意见"), fields);
        // The plan is built without sight of the template, so the missing bookmark comes to light
        // only here.
        filled(body, all);
        ADD_FAILURE() << "the third row has no bookmark";
    } catch (const OfficeError &e) {
        // Suffixes start at 0, so the third row asks for 意见姓名2.
        EXPECT_TRUE(e.message().contains(QStringLiteral("意见姓名2"))) << e.message().toStdString();
    }
}

} // namespace
