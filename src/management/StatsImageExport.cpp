/*
 * Renders chart widgets into one tall PNG or a PDF with a page per chart. Both writers refuse an
 * empty list with a message in *error, then hand PartFile::write a function that produces the
 * content and returns whether that worked. The pictures come from the live widgets, so their
 * current size sets the proportions.
 */
#include "StatsImageExport.h"

#include "PartFile.h"

#include <QGraphicsView>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace ovra::management {

bool StatsImageExport::writePng(const QString &path, const QList<QWidget *> &charts, QString *error)
{
    QList<QPixmap> shots;
    int width = 0;
    int height = 0;
    for (QWidget *w : charts) {
        shots << w->grab();
        width = std::max(width, shots.last().width());
        height += shots.last().height();
    }
    if (shots.isEmpty() || width == 0 || height == 0) {
        *error = QStringLiteral("没有可导出的图表。");
        return false;
    }
    // As wide as the widest chart and as high as all together: 800x300 and 600x400 give 800x700. A
    // new QImage holds undefined pixels, so the fill is what makes the strip beside a narrower
    // chart white.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        int y = 0;
        for (const QPixmap &p : shots) {
            painter.drawPixmap(0, y, p);
            y += p.height();
        }
    }
    return db::PartFile::write(
        path, [&image](QIODevice &file, QString *) { return image.save(&file, "PNG"); }, error);
}

bool StatsImageExport::writePdf(const QString &path, const QString &heading, const QList<QWidget *> &charts,
                                QString *error)
{
    if (charts.isEmpty()) {
        *error = QStringLiteral("没有可导出的图表。");
        return false;
    }
    return db::PartFile::write(
        path,
        [&](QIODevice &file, QString *) {
            QPdfWriter pdf(&file);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            // Set before the painter starts, because the viewport below is measured in these
            // units.
            pdf.setResolution(150);
            pdf.setTitle(heading);
            QPainter painter(&pdf);
            const QRect page = painter.viewport();
            for (qsizetype i = 0; i < charts.size(); ++i) {
                // The writer starts with a first page, so a new one is needed from the second
                // chart on.
                if (i > 0)
                    pdf.newPage();
                QFont font = painter.font();
                font.setPointSize(12);
                painter.setFont(font);
                const QRect titleBox(page.left(), page.top(), page.width(), page.height() / 14);
                painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, heading);
                // the chart as on the screen, scaled to the rest of the page; a chart view as lines and text
                const QRect area(page.left(), titleBox.bottom(), page.width(), page.height() - titleBox.height());
                // Scales by the tighter side: an 800x400 chart in a 1600x900 area becomes
                // 1600x800.
                const QRect fitted(area.topLeft(), charts[i]->size().scaled(area.size(), Qt::KeepAspectRatio));
                if (auto *view = qobject_cast<QGraphicsView *>(charts[i]))
                    view->render(&painter, fitted);
                else
                    painter.drawPixmap(fitted, charts[i]->grab());
            }
            // Ending the painter here finishes the document while the file is still open, and its
            // result tells PartFile::write whether it worked.
            return painter.end();
        },
        error);
}

} // namespace ovra::management
