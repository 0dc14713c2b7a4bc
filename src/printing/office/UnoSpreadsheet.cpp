/*
 * Carries out the workbook calls through the office's UNO interfaces. Callers count sheets, rows
 * and columns from 1; UNO counts from 0, and the shift happens where a sheet, range or cell is
 * looked up. The sheet is looked up from the current model in each call that needs one, because a
 * save over an existing file replaces that model. Work on cells runs inside guarded with the
 * session's watchdog, so a UNO exception or a hung office arrives as OfficeError. Saving, showing
 * and closing are left to the shared document object.
 */
#include "UnoSpreadsheet.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QDate>
#include <QDateTime>

namespace ovra::office {

using namespace uno;
namespace css = com::sun::star;

namespace {

// Line widths (1/100 mm) of the weight steps: hairline, thin, medium, thick;
// chosen so that an .xls stores each as its own step (1, 15, 30, 50 twips).
constexpr sal_Int16 kWidths[] = {2, 27, 55, 88};

css::table::BorderLine2 toLine(const BorderLine &line)
{
    css::table::BorderLine2 result;
    if (!line.continuous)
        return result; // width 0: no line
    result.Color = 0;
    result.LineStyle = css::table::BorderLineStyle::SOLID;
    // Weights outside the four steps are clamped: 0 becomes hairline (2), 9 becomes thick (88);
    // weight 3 picks index 2, which is 55.
    result.LineWidth = kWidths[std::clamp(line.weight, 1, 4) - 1];
    result.OuterLineWidth = result.LineWidth;
    return result;
}

// Inverse of toLine, for widths the office may have changed: 35 lies 33 from hairline, 8 from thin
// and 20 from medium, so it reads as weight 2.
BorderLine fromLine(const css::table::BorderLine2 &line)
{
    BorderLine result;
    const int width = std::max<int>(line.LineWidth, line.OuterLineWidth + line.InnerLineWidth + line.LineDistance);
    if (width <= 0 || line.LineStyle == css::table::BorderLineStyle::NONE)
        return result;
    result.continuous = true;
    // the nearest step: the office rounds widths when it stores files
    int best = 0;
    // The strict comparison keeps the thinner step on a tie: 41 is 14 away from both 27 and 55 and
    // stays thin.
    for (int i = 1; i < 4; ++i)
        if (std::abs(width - kWidths[i]) < std::abs(width - kWidths[best]))
            best = i;
    result.weight = best + 1;
    return result;
}

bool isNumber(const QVariant &value)
{
    // A bool is not listed, so it is written as the text true or false; a string of digits such as
    // 007 also stays text and keeps its zeros.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString asText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

// setDataArray takes a double or a string for each cell, so a value is reduced to one of the two.
// Integers beyond 2^53 may lose their last digits in the double.
Any cellValue(const QVariant &value)
{
    if (value.isNull())
        return Any(OUString()); // an empty text leaves the cell empty
    if (isNumber(value))
        return Any(value.toDouble());
    return Any(toOU(asText(value)));
}

void checkRange(const CellRange &r)
{
    if (r.top < 1 || r.left < 1 || r.bottom < r.top || r.right < r.left)
        throw OfficeError(QStringLiteral("单元格区域无效（行 %1–%2，列 %3–%4）。")
                              .arg(r.top)
                              .arg(r.bottom)
                              .arg(r.left)
                              .arg(r.right));
}

} // namespace

// Leaves UNO exceptions untranslated, as rangeAt does, so call both inside guarded.
Reference<css::sheet::XSpreadsheet> UnoSpreadsheet::sheetAt(int sheet)
{
    Reference<css::sheet::XSpreadsheetDocument> document(m_doc.model(), UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
    if (sheet < 1 || sheet > sheets->getCount())
        throw OfficeError(QStringLiteral("工作簿中没有第 %1 个工作表。").arg(sheet));
    return Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(sheet - 1), UNO_QUERY_THROW);
}

// UNO wants the column before the row: top 2, left 3, bottom 5, right 4 becomes
// getCellRangeByPosition(2, 1, 3, 4).
Reference<css::table::XCellRange> UnoSpreadsheet::rangeAt(int sheet, const CellRange &r)
{
    checkRange(r);
    return sheetAt(sheet)->getCellRangeByPosition(r.left - 1, r.top - 1, r.right - 1, r.bottom - 1);
}

int UnoSpreadsheet::sheetCount()
{
    return guarded(m_doc.watchdog(), [&] {
        Reference<css::sheet::XSpreadsheetDocument> document(m_doc.model(), UNO_QUERY_THROW);
        return int(Reference<css::container::XIndexAccess>(document->getSheets(), UNO_QUERY_THROW)->getCount());
    });
}

QVariant UnoSpreadsheet::cell(int sheet, int row, int column)
{
    return guarded(m_doc.watchdog(), [&]() -> QVariant {
        Reference<css::table::XCell> c = sheetAt(sheet)->getCellByPosition(column - 1, row - 1);
        switch (c->getType()) {
        case css::table::CellContentType_EMPTY:
            return {};
        case css::table::CellContentType_VALUE:
            return c->getValue();
        // Text and formula cells both land here; a formula gives its result as displayed text,
        // even when the result is a number.
        default:
            return toQ(Reference<css::text::XText>(c, UNO_QUERY_THROW)->getString());
        }
    });
}

void UnoSpreadsheet::setCell(int sheet, int row, int column, const QVariant &value)
{
    guarded(m_doc.watchdog(), [&] {
        Reference<css::table::XCell> c = sheetAt(sheet)->getCellByPosition(column - 1, row - 1);
        if (value.isNull())
            c->setFormula(OUString());
        else if (isNumber(value))
            c->setValue(value.toDouble());
        else // as text, never parsed into a date or a formula
            Reference<css::text::XText>(c, UNO_QUERY_THROW)->setString(toOU(asText(value)));
    });
}

void UnoSpreadsheet::writeRows(int sheet, int row, int column, const QList<QVariantList> &rows)
{
    // setDataArray demands exactly the shape of its range, so the longest row sets the width: rows
    // of 3 and 1 values give 3 columns, and the short row is filled up with two empty values.
    qsizetype width = 0;
    for (const auto &r : rows)
        width = std::max(width, r.size());
    if (rows.isEmpty() || width == 0)
        return;
    guarded(m_doc.watchdog(), [&] {
        Sequence<Sequence<Any>> data(sal_Int32(rows.size()));
        auto *out = data.getArray();
        for (const auto &r : rows) {
            Sequence<Any> line{sal_Int32(width)};
            auto *cells = line.getArray();
            // The padding is written too, so cells beside a short row lose what they held.
            for (qsizetype i = 0; i < width; ++i)
                cells[i] = cellValue(i < r.size() ? r.at(i) : QVariant());
            *out++ = line;
        }
        const CellRange target{row, column, row + int(rows.size()) - 1, column + int(width) - 1};
        Reference<css::sheet::XCellRangeData>(rangeAt(sheet, target), UNO_QUERY_THROW)->setDataArray(data);
    });
}

void UnoSpreadsheet::copyFormats(int sheet, const CellRange &from, const CellRange &to)
{
    // Checked before anything is changed; valid ranges also make height and width at least 1, so
    // the loops below advance.
    checkRange(from);
    checkRange(to);
    guarded(m_doc.watchdog(), [&] {
        Reference<css::sheet::XSpreadsheet> s = sheetAt(sheet);
        // Copying a range carries its values as well: keep the target's and put them back.
        Reference<css::table::XCellRange> target = rangeAt(sheet, to);
        const auto kept = Reference<css::sheet::XCellRangeData>(target, UNO_QUERY_THROW)->getDataArray();
        Reference<css::sheet::XCellRangeMovement> movement(s, UNO_QUERY_THROW);
        const int height = from.bottom - from.top + 1;
        const int width = from.right - from.left + 1;
        // a larger target gets the source repeated, as a paste does
        for (int top = to.top; top <= to.bottom; top += height) {
            for (int left = to.left; left <= to.right; left += width) {
                // The last piece is cut at the target's edge: a source 2 rows high onto rows 5–9
                // is copied at 5, 7 and 9, the last time with min(2, 1) = 1 row.
                const CellRange part{from.top, from.left, from.top + std::min(height, to.bottom - top + 1) - 1,
                                     from.left + std::min(width, to.right - left + 1) - 1};
                const auto source =
                    Reference<css::sheet::XCellRangeAddressable>(rangeAt(sheet, part), UNO_QUERY_THROW)->getRangeAddress();
                css::table::CellAddress destination;
                destination.Sheet = source.Sheet;
                destination.Column = left - 1;
                destination.Row = top - 1;
                movement->copyRange(destination, source);
            }
        }
        // Only contents are named, so the formats just copied stay while the values that came with
        // them go.
        Reference<css::sheet::XSheetOperation>(target, UNO_QUERY_THROW)
            ->clearContents(css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                            css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA);
        Reference<css::sheet::XCellRangeData>(target, UNO_QUERY_THROW)->setDataArray(kept);
    });
}

void UnoSpreadsheet::setBorders(int sheet, const CellRange &range, const RangeBorders &b)
{
    guarded(m_doc.watchdog(), [&] {
        Reference<css::beans::XPropertySet> p(rangeAt(sheet, range), UNO_QUERY_THROW);
        css::table::TableBorder2 border;
        border.TopLine = toLine(b.top);
        border.BottomLine = toLine(b.bottom);
        border.LeftLine = toLine(b.left);
        border.RightLine = toLine(b.right);
        border.HorizontalLine = toLine(b.insideHorizontal);
        border.VerticalLine = toLine(b.insideVertical);
        // A valid flag on an empty line erases the border there; without it the old line would
        // stay. The distance is marked not valid, which leaves the cells' padding alone.
        border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid = true;
        border.IsHorizontalLineValid = border.IsVerticalLineValid = true;
        border.IsDistanceValid = false;
        p->setPropertyValue("TableBorder2", Any(border));
        p->setPropertyValue("DiagonalTLBR2", Any(toLine(b.diagonalDown)));
        p->setPropertyValue("DiagonalBLTR2", Any(toLine(b.diagonalUp)));
    });
}

RangeBorders UnoSpreadsheet::borders(int sheet, const CellRange &range)
{
    return guarded(m_doc.watchdog(), [&] {
        // Asks a range of one cell, so the answer is that cell's own line. If the property holds
        // another type, l keeps width 0 and reads as no line.
        auto line = [&](int row, int column, const char *name) {
            css::table::BorderLine2 l;
            Reference<css::beans::XPropertySet>(rangeAt(sheet, {row, column, row, column}), UNO_QUERY_THROW)
                ->getPropertyValue(OUString::createFromAscii(name)) >>= l;
            return fromLine(l);
        };
        RangeBorders result;
        // the outer edges as the corner cells hold them; inside lines from the
        // first inner edge; no inner edge reads as no line
        result.top = line(range.top, range.left, "TopBorder2");
        result.left = line(range.top, range.left, "LeftBorder2");
        result.bottom = line(range.bottom, range.right, "BottomBorder2");
        result.right = line(range.bottom, range.right, "RightBorder2");
        // In a single row the lower edge of the first cell is the outer bottom, so it must not
        // count as an inside line.
        if (range.bottom > range.top)
            result.insideHorizontal = line(range.top, range.left, "BottomBorder2");
        if (range.right > range.left)
            result.insideVertical = line(range.top, range.left, "RightBorder2");
        result.diagonalDown = line(range.top, range.left, "DiagonalTLBR2");
        result.diagonalUp = line(range.top, range.left, "DiagonalBLTR2");
        return result;
    });
}

void UnoSpreadsheet::select(int sheet, const CellRange &range)
{
    guarded(m_doc.watchdog(), [&] {
        // There must be a view: with no controller the query below throws. The sheet is made
        // active first, so that the selection shows on it.
        Reference<css::frame::XController> controller = m_doc.model()->getCurrentController();
        Reference<css::sheet::XSpreadsheetView>(controller, UNO_QUERY_THROW)->setActiveSheet(sheetAt(sheet));
        Reference<css::view::XSelectionSupplier>(controller, UNO_QUERY_THROW)->select(Any(rangeAt(sheet, range)));
    });
}

// Over an existing file the store loads the saved file again as a hidden document, so call show
// after saveAs, not before.
void UnoSpreadsheet::saveAs(const QString &path)
{
    m_doc.store(path, "MS Excel 97", true);
}

bool UnoSpreadsheet::show()
{
    return m_doc.showWindow();
}

// Drops unsaved changes without asking; a workbook the user already closed is not an error.
void UnoSpreadsheet::close()
{
    m_doc.closeUnsaved();
}

} // namespace ovra::office
