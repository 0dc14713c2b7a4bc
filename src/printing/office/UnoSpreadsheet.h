/*
 * The adapter that presents an office document as a Spreadsheet: the overrides work on the one
 * UnoDocument it holds, through the two private lookups where cells are concerned.
 */
#pragma once
// The workbook on UNO. Included only inside this folder.
#include "Spreadsheet.h"
#include "UnoDocument.h"

namespace com::sun::star::sheet {
class XSpreadsheet;
}
namespace com::sun::star::table {
class XCellRange;
}

namespace ovra::office {

class UnoSpreadsheet : public Spreadsheet {
public:
    // No desktop is handed on, so ensureView cannot create a window: the model must come loaded
    // with a view. The watchdog is kept as a plain pointer and must live as long as calls are
    // made.
    UnoSpreadsheet(uno::Reference<com::sun::star::frame::XModel> model, bool headless, OfficeWatchdog *watchdog)
        : m_doc(std::move(model), headless, watchdog)
    {
    }

    int sheetCount() override;
    QVariant cell(int sheet, int row, int column) override;
    void setCell(int sheet, int row, int column, const QVariant &value) override;
    void writeRows(int sheet, int row, int column, const QList<QVariantList> &rows) override;
    void copyFormats(int sheet, const CellRange &from, const CellRange &to) override;
    void setBorders(int sheet, const CellRange &range, const RangeBorders &borders) override;
    RangeBorders borders(int sheet, const CellRange &range) override;
    void select(int sheet, const CellRange &range) override;
    void saveAs(const QString &path) override;
    bool show() override;
    void close() override;

private:
    uno::Reference<com::sun::star::sheet::XSpreadsheet> sheetAt(int sheet);
    uno::Reference<com::sun::star::table::XCellRange> rangeAt(int sheet, const CellRange &range);

    UnoDocument m_doc;
};

} // namespace ovra::office
