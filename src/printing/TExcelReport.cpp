/*
 * Holds one open workbook from construction to release: rows are written into it, it is saved, and
 * it may be shown. Both constructors choose the temporary name first. FAutoQuit links Show and the
 * destructor: while it is true, the destructor closes the workbook.
 */
#include "TExcelReport.h"

#include "FileUtilities.h"
#include "NullRule.h"
#include "office/OfficeSession.h"
#include "RecordSet.h"
#include "office/Spreadsheet.h"

#include <QFile>

namespace ovra::printing {

void TExcelReport::initNames()
{
    FTempFile = shell::FileUtilities::MakeTempFileName(QStringLiteral(".xls"));
    FFileName = FTempFile;
    if (QFile::exists(FTempFile))
        QFile::remove(FTempFile);
}

TExcelReport::TExcelReport(office::OfficeSession &session, const QString &templatePath)
{
    initNames();
    session.start();
    FWorkbook = session.openSpreadsheet(templatePath);
}

TExcelReport::TExcelReport(std::unique_ptr<office::Spreadsheet> workbook) : FWorkbook(std::move(workbook))
{
    initNames();
}

TExcelReport::~TExcelReport()
{
    if (FAutoQuit && FWorkbook) {
        // An exception leaving a destructor would end the program, so a failing close is swallowed
        // here.
        try {
            FWorkbook->close();
        } catch (...) {
            // the office may be gone already; nothing is left to close then
        }
    }
    if (QFile::exists(FTempFile))
        QFile::remove(FTempFile);
}

QList<QVariantList> TExcelReport::rowsOf(db::RecordSet &rows)
{
    QList<QVariantList> out;
    const int columns = rows.columnCount();
    for (int r = 0; r < rows.recordCount(); ++r) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const QVariant v = rows.valueAt(r, c);
            // A value that counts as null becomes an empty QVariant but keeps its place, so the
            // later columns do not move left.
            values << (db::NullRule::isNull(v) ? QVariant() : v);
        }
        out << values;
    }
    return out;
}

int TExcelReport::FillSheet(int sheet, db::RecordSet &rows, int row, int column)
{
    return FillSheet(sheet, rowsOf(rows), row, column);
}

int TExcelReport::FillSheet(int sheet, const QList<QVariantList> &rows, int row, int column)
{
    FWorkbook->writeRows(sheet, row, column, rows);
    return sheet;
}

void TExcelReport::SaveAs(const QString &fileName)
{
    // Selected before the save, so that the selection is part of what is saved.
    FWorkbook->select(1, {1, 1, 1, 1});
    // the office replaces an older file only by the complete new one, and
    // refuses while the older list is open with changes of the user
    FWorkbook->saveAs(fileName);
    // Set after the save: if saveAs throws, FileName() still gives the earlier name.
    FFileName = fileName;
}

bool TExcelReport::Show()
{
    FAutoQuit = false;
    return FWorkbook->show();
}

} // namespace ovra::printing
