#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

namespace ovra::db {
class RecordSet;
}
namespace ovra::office {
class OfficeSession;
class Spreadsheet;
} // namespace ovra::office

namespace ovra::printing {

// A spreadsheet report: one workbook made from a template, filled from
// statement results, saved and shown. Unless shown, the workbook is closed
// when the report is released.
class TExcelReport {
public:
    // The workbook made from `templatePath` in the session; an empty path
    // gives an empty workbook. Throws OfficeError.
    TExcelReport(office::OfficeSession &session, const QString &templatePath);
    // Takes an open workbook (tests of the filling logic).
    explicit TExcelReport(std::unique_ptr<office::Spreadsheet> workbook);
    ~TExcelReport();
    TExcelReport(const TExcelReport &) = delete;
    TExcelReport &operator=(const TExcelReport &) = delete;

    // Writes every row of the open record set from (row, column) down, its
    // columns side by side in the statement's order, no heading. Returns the sheet.
    int FillSheet(int sheet, db::RecordSet &rows, int row, int column);
    int FillSheet(int sheet, const QList<QVariantList> &rows, int row, int column);

    // Selects the first cell and saves as .xls under `fileName`, replacing a
    // file of that name only by the complete new one. The same list still
    // open in the office is closed first, or, when the user changed it,
    // stops the save with a message asking to close it.
    void SaveAs(const QString &fileName);
    // Shows the workbook; it stays open after the report is gone. False
    // without a display (the saved file is all the user gets).
    bool Show();

    office::Spreadsheet &Workbook() { return *FWorkbook; }
    const QString &TempFile() const { return FTempFile; }
    const QString &FileName() const { return FFileName; }
    bool AutoQuit() const { return FAutoQuit; }

    static QList<QVariantList> rowsOf(db::RecordSet &rows);

private:
    void initNames();

    QString FTempFile;
    QString FFileName;
    std::unique_ptr<office::Spreadsheet> FWorkbook;
    bool FAutoQuit = true;
};

} // namespace ovra::printing
