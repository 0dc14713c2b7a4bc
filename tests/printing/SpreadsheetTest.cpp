// The spreadsheet operations against the real office, through an .xls round trip.
#include "OfficeError.h"
#include "OfficeTestSupport.h"
#include "Spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>

#include <csignal>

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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString firstCellOf(const QString &path)
{
    auto book = OfficeEnvironment::session().openSpreadsheet(path);
    const QString value = book->cell(1, 1, 1).toString();
    book->close();
    return value;
}

std::unique_ptr<ovra::office::Spreadsheet> listSaying(const QString &text)
{
    auto book = OfficeEnvironment::session().openSpreadsheet(QString());
    book->setCell(1, 1, 1, text);
    return book;
}

// A list printed again while the older one is still open in the office: the
// unmodified one is closed and replaced; one with changes of the user stops
// the print and keeps both; an office that dies before saving leaves the
// older file as it was. No temporary file is left in the folder.
TEST(SpreadsheetTest, ReprintNeverLosesTheOlderList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("提名名单院士.xls"));
    auto first = listSaying(QStringLiteral("第一版"));
    first->saveAs(path); // stays open at its place, as a shown list does

    auto second = listSaying(QStringLiteral("第二版"));
    second->saveAs(path);
    EXPECT_EQ(firstCellOf(path), QStringLiteral("第二版"));
    EXPECT_NO_THROW(first->close()); // closed by the save already
    first.reset();
    // the document now open is the saved file itself: saving it in place keeps the name
    second->setCell(1, 2, 1, QStringLiteral("用户补充"));

    const QByteArray before = fileBytes(path);
    auto third = listSaying(QStringLiteral("第三版"));
    try {
        third->saveAs(path);
        ADD_FAILURE() << "a list changed by the user must not be closed";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件“%1”已在办公软件中打开，并且有未保存的修改。请先保存并关闭它，再重新打印。")
                                   .arg(QDir::toNativeSeparators(path)));
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(second->cell(1, 2, 1), QVariant(QStringLiteral("用户补充")));
    second->close();
    third->saveAs(path); // the user closed it: the print goes through
    EXPECT_EQ(firstCellOf(path), QStringLiteral("第三版"));
    third->close();

    const QByteArray kept = fileBytes(path);
    auto fourth = listSaying(QStringLiteral("第四版"));
    ASSERT_EQ(::kill(-pid_t(OfficeEnvironment::session().processId()), SIGKILL), 0);
    EXPECT_THROW(fourth->saveAs(path), OfficeError);
    fourth.reset();
    EXPECT_EQ(fileBytes(path), kept);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("提名名单院士.xls")});
    EXPECT_EQ(firstCellOf(path), QStringLiteral("第三版")); // a fresh office reads it
}

} // namespace
