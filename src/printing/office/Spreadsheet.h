#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace ovra::office {

// Cells are addressed from 1, as (row, column); sheets from 1.
struct CellRange {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
};

// One border line of a range: none, or continuous with a weight in the
// spreadsheet's own steps (1 hairline, 2 thin, 3 medium, 4 thick), black.
struct BorderLine {
    bool continuous = false;
    int weight = 2;
    bool operator==(const BorderLine &) const = default;
};

struct RangeBorders {
    BorderLine left, top, bottom, right;
    BorderLine insideVertical, insideHorizontal;
    BorderLine diagonalDown, diagonalUp;
    bool operator==(const RangeBorders &) const = default;
};

// A workbook opened in the office session. Every call may throw OfficeError.
class Spreadsheet {
public:
    virtual ~Spreadsheet() = default;

    virtual int sheetCount() = 0;
    virtual QVariant cell(int sheet, int row, int column) = 0;
    virtual void setCell(int sheet, int row, int column, const QVariant &value) = 0;
    // Writes rows below each other from (row, column), values side by side, no heading.
    // Numbers stay numbers, text stays text, null leaves the cell empty.
    virtual void writeRows(int sheet, int row, int column, const QList<QVariantList> &rows) = 0;
    // Applies only the formats (not the values) of `from` onto `to`.
    virtual void copyFormats(int sheet, const CellRange &from, const CellRange &to) = 0;
    virtual void setBorders(int sheet, const CellRange &range, const RangeBorders &borders) = 0;
    // Reads the borders back as the spreadsheet holds them (outer edges of the
    // range; inside lines from its inner cells).
    virtual RangeBorders borders(int sheet, const CellRange &range) = 0;
    virtual void select(int sheet, const CellRange &range) = 0;

    // Stores as Excel 97 .xls under `path`; the workbook takes that location.
    virtual void saveAs(const QString &path) = 0;
    virtual bool show() = 0;  // as TextDocument::show
    virtual void close() = 0; // without saving
};

} // namespace ovra::office
