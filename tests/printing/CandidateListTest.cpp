/*
 * Follows the candidate list from the category to the finished sheet. The category chooses the
 * template, file name and last column; statement and parameters make the SQL and its bound ids;
 * fill runs the query and writes the rows from row 5 down with their formats and borders. Database
 * cases work on the delivered reference data. A fake spreadsheet records cells and calls, and is
 * handed to the report while the case keeps a reference for its checks.
 */
#include "AppError.h"
#include "CandidateFactory.h"
#include "CandidateListPrint.h"
#include "Connection.h"
#include "FakeOffice.h"
#include "RecordSet.h"
#include "TExcelReport.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace ovra;
using printing::CandidateListPrint;

namespace {

// The expected start of the statement, compared character by character, with %1 standing for the
// last column. The left joins keep a candidate whose dictionary ids are null. The ELSE '' branches
// are needed because joining text with NULL gives NULL in SQL, which would lose the speciality
// when only the subject is missing.
const QString kLine1 = QStringLiteral(
    "SELECT 姓名, 性别, CASE WHEN length(trim(字典学科.名称))>0 THEN 字典学科.名称 ELSE '' END || "
    "CASE WHEN length(trim(候选人.专业专长))>0 THEN '('||候选人.专业专长||')' ELSE '' END AS 专业专长, "
    "CASE WHEN 字典职称.名称='（手工填写）' THEN 技术职称其他 ELSE 字典职称.名称 END AS 技术职称, "
    "字典学部.名称 AS 拟提名学部, %1 FROM ((候选人 LEFT JOIN 字典职称 ON 候选人.技术职称ID = 字典职称.ID) "
    "LEFT JOIN 字典学部 ON 候选人.拟提名学部ID = 字典学部.ID) LEFT JOIN 字典学科 ON 候选人.学科ID = 字典学科.ID WHERE ");

// Candidates with the columns the list shows set, on the delivered reference data.
struct ListDatabase {
    // These members must stay in this order: the connection comes from t, and the factory is built
    // on the open connection.
    test::TestDatabase t;
    std::unique_ptr<db::Connection> c = t.delivered();
    test::CandidateFactory factory{*c};

    // Entries in more replace the defaults of the same name, and a null value does so too, which
    // is how a case empties a column. The result is the id to mark for the list.
    qint64 add(int seed, const QString &name, const QVariantMap &more = {})
    {
        QVariantMap values{{QStringLiteral("姓名"), name},
                           {QStringLiteral("性别"), QStringLiteral("男")},
                           {QStringLiteral("学科ID"), 1},
                           {QStringLiteral("专业专长"), QStringLiteral("传动")},
                           {QStringLiteral("技术职称ID"), 2},
                           {QStringLiteral("拟提名学部ID"), 1},
                           {QStringLiteral("是否删除"), QStringLiteral("否")}};
        for (auto it = more.begin(); it != more.end(); ++it)
            values.insert(it.key(), it.value());
        return factory.add(seed, values);
    }
};

// Reads columns 1 to 6 of sheet 1. Sheet columns count from 1 and the list from 0, so row[2] is
// column 3.
QList<QVariantList> rows(test::FakeSpreadsheet &sheet, int first, int count)
{
    QList<QVariantList> out;
    for (int r = first; r < first + count; ++r) {
        QVariantList row;
        for (int col = 1; col <= 6; ++col)
            row << sheet.cell(1, r, col);
        out << row;
    }
    return out;
}

} // namespace

TEST(CandidateList, CategoryChoosesTemplateFileNameAndLastColumn)
{
    struct Case {
        int category;
        const char *templateName, *fileName, *lastColumn;
    };
    // Category 0 gets the same template, file name and column as 2, so it is not treated as an
    // error.
    const Case cases[] = {{1, "提名名单院士", "提名名单院士.xls", "提名院士列表"},
                          {5, "提名名单特别", "提名名单特别提名小组.xls", "推荐单位名称"},
                          {2, "提名名单科协", "提名名单中国科协.xls", "推荐单位名称"},
                          {0, "提名名单科协", "提名名单中国科协.xls", "推荐单位名称"}};
    for (const Case &c : cases) {
        const auto k = CandidateListPrint::kind(c.category);
        EXPECT_EQ(k.templateName, QString::fromUtf8(c.templateName));
        EXPECT_EQ(k.fileName, QString::fromUtf8(c.fileName));
        EXPECT_EQ(k.lastColumn, QString::fromUtf8(c.lastColumn));
        // Ties the two functions together: the statement must select the very column that kind
        // names for the category.
        EXPECT_TRUE(CandidateListPrint::statement(c.category, 1).startsWith(kLine1.arg(k.lastColumn)));
    }
}

TEST(CandidateList, NonNumericCategoryIsTheStandardConversionError)
{
    // Blanks around the number do not matter.
    EXPECT_EQ(CandidateListPrint::category(QStringLiteral(" 5 ")), 5);
    try {
        CandidateListPrint::category(QStringLiteral("五"));
        FAIL() << "no error";
    } catch (const shell::AppError &e) {
        // The message gives the Chinese line first and the English one below it, both quoting the
        // input as it was entered.
        EXPECT_EQ(e.message(), QStringLiteral("数值“五”不是有效的整数。\n'五' is not a valid integer value"));
    }
}

TEST(CandidateList, StatementBindsTheMarkedIdsLineByLine)
{
    EXPECT_EQ(CandidateListPrint::statement(1, 1),
              kLine1.arg(QStringLiteral("提名院士列表")) +
                  QStringLiteral("\n(候选人.ID=:ID0\n)\nORDER BY 姓名 COLLATE PINYIN"));
    // The first line is already checked above, so the comparison starts with the second. Three ids
    // give :ID0 to :ID2, and the first has no OR before it.
    EXPECT_EQ(CandidateListPrint::statement(2, 3).section(QLatin1Char('\n'), 1),
              QStringLiteral("(候选人.ID=:ID0\nOR 候选人.ID=:ID1\nOR 候选人.ID=:ID2\n)\nORDER BY 姓名 COLLATE PINYIN"));
    // The names count from 0 in the order of the list, which is what makes them fit the markers in
    // the statement.
    const QVariantMap p = CandidateListPrint::parameters({987654, 12});
    EXPECT_EQ(p.value(QStringLiteral("ID0")).toLongLong(), 987654);
    EXPECT_EQ(p.value(QStringLiteral("ID1")).toLongLong(), 12);
}

TEST(CandidateList, RowsAreSortedByNameWhateverTheMarkingOrderWithInsideLines)
{
    ListDatabase d;
    const qint64 zhang = d.add(1, QStringLiteral("张三"));
    const qint64 li = d.add(2, QStringLiteral("李四"), {{QStringLiteral("性别"), QStringLiteral("女")}});
    const qint64 wang = d.add(3, QStringLiteral("王五"));
    d.add(4, QStringLiteral("艾六")); // not marked
    db::RecordSet query(*d.c);
    auto fake = std::make_unique<test::FakeSpreadsheet>();
    // The reference is taken before the move, because fake is empty afterwards. It is valid only
    // as long as the report, which then owns the sheet.
    test::FakeSpreadsheet &sheet = *fake;
    printing::TExcelReport report(std::move(fake));
    for (const QList<qint64> &marked : {QList<qint64>{zhang, li, wang}, QList<qint64>{wang, zhang, li}}) {
        // The sheet is used for both marking orders, so the records of the first pass must go.
        // Otherwise the sizes of 1 below would fail on the second pass.
        sheet.cells.clear();
        sheet.borderCalls.clear();
        sheet.formatCopies.clear();
        EXPECT_EQ(CandidateListPrint::fill(report, query, 2, marked), 3);
        // 李 (li), 王 (wang), 张 (zhang)
        EXPECT_EQ(sheet.cell(1, 5, 1).toString(), QStringLiteral("李四"));
        EXPECT_EQ(sheet.cell(1, 6, 1).toString(), QStringLiteral("王五"));
        EXPECT_EQ(sheet.cell(1, 7, 1).toString(), QStringLiteral("张三"));
        EXPECT_EQ(sheet.cell(1, 5, 2).toString(), QStringLiteral("女"));
        EXPECT_FALSE(sheet.cell(1, 8, 1).isValid()) << "nothing below the marked rows";
        EXPECT_FALSE(sheet.cell(1, 4, 1).isValid()) << "nothing above row 5";
        ASSERT_EQ(sheet.formatCopies.size(), 1u);
        // Row 5 is the pattern for all rows: its format is copied to rows 5 to 7, since 5 + 3 - 1
        // = 7, across to column 6.
        EXPECT_EQ(sheet.formatCopies[0].from.top, 5);
        EXPECT_EQ(sheet.formatCopies[0].from.bottom, 5);
        EXPECT_EQ(sheet.formatCopies[0].to.top, 5);
        EXPECT_EQ(sheet.formatCopies[0].to.bottom, 7);
        EXPECT_EQ(sheet.formatCopies[0].to.right, 6);
        ASSERT_EQ(sheet.borderCalls.size(), 1u);
        const office::RangeBorders b = sheet.borderCalls[0].second;
        EXPECT_EQ(sheet.borderCalls[0].first.bottom, 7);
        // The outer frame carries 4 and the lines between cells carry 2, so swapping them would be
        // noticed.
        EXPECT_EQ(b.left, (office::BorderLine{true, 4}));
        EXPECT_EQ(b.bottom, (office::BorderLine{true, 4}));
        EXPECT_EQ(b.insideHorizontal, (office::BorderLine{true, 2}));
        EXPECT_EQ(b.insideVertical, (office::BorderLine{true, 2}));
        EXPECT_FALSE(b.diagonalDown.continuous);
        EXPECT_FALSE(b.diagonalUp.continuous);
        // The selection ends at the top left cell, not in the filled rows.
        EXPECT_EQ(sheet.selected.top, 1);
        EXPECT_EQ(sheet.selected.left, 1);
    }
}

TEST(CandidateList, OneRowGetsOuterLinesOnly)
{
    // A single row has no neighbour to be parted from, and the vertical lines between its columns
    // are left out as well.
    const office::RangeBorders b = CandidateListPrint::borders(1);
    EXPECT_EQ(b.top, (office::BorderLine{true, 4}));
    EXPECT_EQ(b.right, (office::BorderLine{true, 4}));
    EXPECT_FALSE(b.insideHorizontal.continuous);
    EXPECT_FALSE(b.insideVertical.continuous);
}

TEST(CandidateList, ColumnsFollowTheAccessExpressions)
{
    // subject name, speciality, title, free title, department, last columns
    struct Case {
        QVariant subject; // 学科ID
        QVariant speciality;
        QVariant title; // 技术职称ID
        QVariant otherTitle;
        const char *wantSpeciality;
        QVariant wantTitle;
    };
    // A default QVariant is null and stands for an empty column.
    const QVariant null;
    // A speciality of blanks counts as missing, so no empty brackets appear. Without a subject the
    // brackets stand alone. Title 37 takes its text from the free title, and a missing title stays
    // null instead of becoming an empty text.
    const Case cases[] = {
        {1, QStringLiteral("传动"), 2, null, "机械工程(传动)", QStringLiteral("教授")},
        {1, QStringLiteral("   "), 2, null, "机械工程", QStringLiteral("教授")},
        {1, null, 2, null, "机械工程", QStringLiteral("教授")},
        {null, QStringLiteral("传动"), 37, QStringLiteral("首席专家"), "(传动)", QStringLiteral("首席专家")},
        {null, null, null, null, "", null},
    };
    // Both possible last columns are filled with different texts, so reading the wrong one for a
    // category would show.
    for (int category : {1, 5}) {
        for (const Case &c : cases) {
            ListDatabase d;
            const qint64 id = d.add(1, QStringLiteral("张三"),
                                    {{QStringLiteral("学科ID"), c.subject},
                                     {QStringLiteral("专业专长"), c.speciality},
                                     {QStringLiteral("技术职称ID"), c.title},
                                     {QStringLiteral("技术职称其他"), c.otherTitle},
                                     {QStringLiteral("提名院士列表"), QStringLiteral("院士甲、院士乙")},
                                     {QStringLiteral("推荐单位名称"), QStringLiteral("某学会")}});
            db::RecordSet query(*d.c);
            auto fake = std::make_unique<test::FakeSpreadsheet>();
            test::FakeSpreadsheet &sheet = *fake;
            printing::TExcelReport report(std::move(fake));
            CandidateListPrint::fill(report, query, category, {id});
            const QVariantList row = rows(sheet, 5, 1).first();
            SCOPED_TRACE(c.wantSpeciality);
            EXPECT_EQ(row[2].toString(), QString::fromUtf8(c.wantSpeciality));
            // toString gives an empty text for null too, so the check above cannot tell the two
            // apart.
            EXPECT_FALSE(row[2].isNull()) << "the speciality is never null";
            EXPECT_EQ(row[3], c.wantTitle);
            EXPECT_EQ(row[4].toString(), QStringLiteral("机械与运载工程学部"));
            EXPECT_EQ(row[5].toString(), category == 1 ? QStringLiteral("院士甲、院士乙") : QStringLiteral("某学会"));
        }
    }
}

TEST(CandidateList, NothingMarkedOrNothingFoundIsAnErrorBeforeTheSheetIsTouched)
{
    ListDatabase d;
    db::RecordSet query(*d.c);
    auto fake = std::make_unique<test::FakeSpreadsheet>();
    test::FakeSpreadsheet &sheet = *fake;
    printing::TExcelReport report(std::move(fake));
    // An empty list and an id that matches no candidate end in the same kind of error. Cells and
    // borders are still untouched afterwards, so a failed call leaves no half-filled sheet.
    EXPECT_THROW(CandidateListPrint::fill(report, query, 2, {}), shell::AppError);
    EXPECT_THROW(CandidateListPrint::fill(report, query, 2, {424242}), shell::AppError);
    EXPECT_TRUE(sheet.cells.isEmpty());
    EXPECT_TRUE(sheet.borderCalls.empty());
}

TEST(CandidateList, ReportClosesItsWorkbookUnlessShown)
{
    for (bool show : {false, true}) {
        auto fake = std::make_unique<test::FakeSpreadsheet>();
        // The fake reports its closing through this flag, which therefore has to outlive the
        // report in the inner block.
        bool closed = false;
        fake->closedOut = &closed;
        QString temp;
        {
            printing::TExcelReport report(std::move(fake));
            temp = report.TempFile();
            EXPECT_TRUE(temp.endsWith(QStringLiteral(".xls")));
            EXPECT_EQ(report.FileName(), temp);
            EXPECT_TRUE(report.AutoQuit());
            if (show) {
                EXPECT_TRUE(report.Show());
            }
            // Show switches AutoQuit off, and that decides whether the report closes the workbook
            // when it is destroyed.
            EXPECT_EQ(report.AutoQuit(), !show);
            report.SaveAs(temp + QStringLiteral(".saved.xls"));
            // Saving under another name moves FileName away from the temporary file it first
            // equals.
            EXPECT_EQ(report.FileName(), temp + QStringLiteral(".saved.xls"));
        }
        // Checked after the inner block, because the closing happens when the report goes out of
        // scope.
        EXPECT_EQ(closed, !show) << "a shown workbook stays open for the user";
    }
}
