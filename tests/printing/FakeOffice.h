#pragma once
#include "office/Spreadsheet.h"
#include "office/TextDocument.h"

#include <QMap>
#include <QStringList>

#include <vector>

namespace ovra::test {

// A workbook that keeps what is done to it, for the filling logic; the real
// office covers the same path in the office tests.
class FakeSpreadsheet : public office::Spreadsheet {
public:
    struct FormatCopy {
        int sheet;
        office::CellRange from, to;
    };
    // Keyed by row, then column; the sheet argument is ignored. A cell that was not written reads
    // as an invalid QVariant.
    QMap<std::pair<int, int>, QVariant> cells; // sheet 1
    std::vector<FormatCopy> formatCopies;
    std::vector<std::pair<office::CellRange, office::RangeBorders>> borderCalls;
    office::CellRange selected{0, 0, 0, 0};
    QStringList saved;
    bool shown = false;
    bool closed = false;
    // Optional; the flag belongs to the caller and must still exist when close() sets it.
    bool *closedOut = nullptr; // still tells after the workbook is released

    int sheetCount() override { return 1; }
    QVariant cell(int, int row, int column) override { return cells.value({row, column}); }
    void setCell(int, int row, int column, const QVariant &value) override { cells[{row, column}] = value; }
    void writeRows(int, int row, int column, const QList<QVariantList> &rows) override
    {
        // Rows may differ in length, and cells beyond a short row keep their old values. Starting
        // at row 5, column 2, the rows {a, b} and {c} set (5,2), (5,3) and (6,2).
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                cells[{row + r, column + c}] = rows[r][c];
    }
    void copyFormats(int sheet, const office::CellRange &from, const office::CellRange &to) override
    {
        formatCopies.push_back({sheet, from, to});
    }
    void setBorders(int, const office::CellRange &range, const office::RangeBorders &borders) override
    {
        borderCalls.emplace_back(range, borders);
    }
    office::RangeBorders borders(int, const office::CellRange &) override
    {
        // Answers with the borders set last, whatever range is asked for.
        return borderCalls.empty() ? office::RangeBorders{} : borderCalls.back().second;
    }
    void select(int, const office::CellRange &range) override { selected = range; }
    void saveAs(const QString &path) override { saved << path; }
    bool show() override { return shown = true; }
    void close() override
    {
        closed = true;
        if (closedOut)
            *closedOut = true;
    }
};

// A text document as lines of `perLine` characters without blanks; `perPage`
// lines fill a page. Appended lines can be taken back one by one.
class FakeTextDocument : public office::TextDocument {
public:
    int lines = 1;
    int characters = 0;
    int perPage = 30;
    bool growsWithLines = true; // false: a document whose padding never shows
    bool formatted = false;
    int saves = 0;
    int appended = 0;
    int undone = 0;
    // The order of formatting, counting and save(); saveAs() raises the save counter but adds no
    // entry here.
    QStringList calls;

    void insertDocumentAtBookmark(const QString &, const QString &) override {}
    void gotoStart() override {}
    void applyStandardFormatting() override
    {
        formatted = true;
        calls << QStringLiteral("format");
    }
    office::TextStatistics statistics() override
    {
        calls << QStringLiteral("count");
        const int shownLines = growsWithLines ? lines : 1;
        return {std::max(1, (shownLines + perPage - 1) / perPage), characters};
    }
    void appendEmptyLine() override
    {
        ++lines;
        ++appended;
    }
    void undo() override
    {
        --lines;
        ++undone;
    }
    QString plainText() override { return {}; }
    office::TextFormatAt formatAt(const QString &) override { return {}; }
    void saveAs(const QString &, office::TextFormat) override { ++saves; }
    void save() override
    {
        ++saves;
        calls << QStringLiteral("save");
    }
    bool show() override { return false; }
    void close() override {}
};

} // namespace ovra::test
