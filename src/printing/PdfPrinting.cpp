/*
 * Paints the chosen pages of a PDF on the printer one after another, as images placed at the top
 * of the printable area.
 */
#include "PdfPrinting.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>

namespace ovra::printing {

bool PdfPrinting::print(QPdfDocument &document, QPrinter &printer, QString *why)
{
    const int count = document.pageCount();
    if (count <= 0) {
        *why = QStringLiteral("文档没有可打印的页面。");
        return false;
    }
    // Both ends are pulled into the document: with 5 pages, 3 to 99 prints 3 to 5, and a start of
    // 9 with no end prints page 5.
    const int first = printer.fromPage() > 0 ? std::min(printer.fromPage(), count) : 1;
    const int last = printer.toPage() > 0 ? std::clamp(printer.toPage(), first, count) : count;
    QPainter painter;
    if (!painter.begin(&printer)) {
        *why = QStringLiteral("无法使用打印机“%1”。").arg(printer.printerName());
        return false;
    }
    const int dpi = std::min(printer.resolution(), 300);
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            *why = QStringLiteral("打印机“%1”没有接受第 %2 页。").arg(printer.printerName()).arg(page);
            return false;
        }
        const QSizeF points = document.pagePointSize(page - 1);
        // A point is 1/72 inch, so a page of 595 x 842 points at 300 dpi becomes 2479 x 3508
        // pixels.
        const QImage image = document.render(page - 1, (points * dpi / 72.0).toSize());
        const QRect area = painter.viewport();
        QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        // Centred across: 2332 wide in 2400 leaves 34 on the left.
        const QRect target(area.x() + (area.width() - fitted.width()) / 2, area.y(), fitted.width(), fitted.height());
        painter.drawImage(target, image);
    }
    painter.end();
    return true;
}

} // namespace ovra::printing
