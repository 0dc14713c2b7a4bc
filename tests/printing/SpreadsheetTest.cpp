// The spreadsheet operations against the real office, through an .xls round trip.
#include "OfficeError.h"
#include "OfficeTestSupport.h"
#include "Spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::office::BorderLine;
using ovra::office::CellRange;
using ovra::office::OfficeError;
using ovra::office::RangeBorders;
using ovra::test::OfficeEnvironment;

namespace {

TEST(SpreadsheetTest, WritesFormatsBordersAndSavesExcel97)
{
    QTemporaryDir dir;
    auto &session = OfficeEnvironment::session();
    auto book = session.openSpreadsheet(QString());
    ASSERT_GE(book->sheetCount(), 1);
    EXPECT_THROW(book->cell(book->sheetCount() + 1, 1, 1), OfficeError);

    book->setCell(1, 1, 1, QStringLiteral("候选人名单"));
    book->writeRows(1, 3, 1,
                    {{1, QStringLiteral("张三"), QStringLiteral("1960-01"), 2.5},
                     {2, QStringLiteral("李四"), QVariant(), QStringLiteral("=1+1")},
                     {3, QStringLiteral("王五")}});
    EXPECT_EQ(book->cell(1, 3, 1), QVariant(1.0));
    EXPECT_EQ(book->cell(1, 3, 2), QVariant(QStringLiteral("张三")));
    EXPECT_EQ(book->cell(1, 3, 3), QVariant(QStringLiteral("1960-01"))); // text stays text, no date
    EXPECT_EQ(book->cell(1, 3, 4), QVariant(2.5));
    EXPECT_TRUE(book->cell(1, 4, 3).isNull());
    EXPECT_EQ(book->cell(1, 4, 4), QVariant(QStringLiteral("=1+1"))); // no formula from data
    EXPECT_TRUE(book->cell(1, 5, 4).isNull());                        // a short row leaves the rest empty

    // the row's format (here its grid) copied to the rows below, their values kept
    const BorderLine thin{true, 2}, thick{true, 4}, none{};
    book->setBorders(1, {3, 1, 3, 4}, {thin, thin, thin, thin, thin, none, none, none});
    book->copyFormats(1, {3, 1, 3, 4}, {4, 1, 5, 4});
    EXPECT_EQ(book->cell(1, 5, 2), QVariant(QStringLiteral("王五")));
    const RangeBorders copied = book->borders(1, {5, 1, 5, 4});
    EXPECT_EQ(copied.top, thin);
    EXPECT_EQ(copied.left, thin);
    EXPECT_EQ(copied.insideVertical, thin);

    // a thick frame around thin inner lines over the whole table
    RangeBorders grid;
    grid.left = grid.top = grid.bottom = grid.right = thick;
    grid.insideVertical = grid.insideHorizontal = thin;
    book->setBorders(1, {3, 1, 5, 4}, grid);
    EXPECT_EQ(book->borders(1, {3, 1, 5, 4}), grid);
    book->select(1, {1, 1, 1, 1});

    const QString path = dir.filePath(QStringLiteral("名单.xls"));
    book->saveAs(path);
    book->close();
    ASSERT_TRUE(QFileInfo::exists(path));

    // reopened as a template of a new workbook: values, grid and empties survive
    auto again = session.openSpreadsheet(path);
    EXPECT_EQ(again->cell(1, 1, 1), QVariant(QStringLiteral("候选人名单")));
    EXPECT_EQ(again->cell(1, 4, 1), QVariant(2.0));
    EXPECT_EQ(again->cell(1, 5, 2), QVariant(QStringLiteral("王五")));
    EXPECT_TRUE(again->cell(1, 4, 3).isNull());
    const RangeBorders read = again->borders(1, {3, 1, 5, 4});
    EXPECT_EQ(read, grid) << "top " << read.top.weight << " inside " << read.insideHorizontal.weight;
    EXPECT_FALSE(again->borders(1, {1, 1, 1, 1}).top.continuous);
    again->close();
}

} // namespace
