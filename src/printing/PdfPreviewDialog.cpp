/*
 * Shows a PDF held in memory, with a page list and a zoom box, and prints or saves it. m_bytes
 * feeds the document through the buffer and is also what saveAs writes, so it must not change
 * while the dialog lives. A click in the list goes through showPage to the view's navigator;
 * scrolling reports through pageShown, which updates label and list. The zoom buttons only move
 * the zoom box, whose change signal runs applyZoom.
 */
#include "PdfPreviewDialog.h"

#include "Dialogs.h"
#include "FileUtilities.h"
#include "IconLists.h"
#include "OwnFiles.h"
#include "PartFile.h"
#include "PdfPrinting.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace ovra::printing {

using widgets::Dialogs;

namespace {

// the zoom box: two fitting modes, then fixed factors
constexpr int kFitWidth = 0;
constexpr int kFitPage = 1;
// Ascending, as zoomIn and zoomOut rely on it. A factor's place in the box is its index here plus
// 2, after the two fitting modes: 1.0 has index 2 and is entry 4.
constexpr double kFactors[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
constexpr int kFactorCount = int(std::size(kFactors));

constexpr int kThumbWidth = 96;

QPixmap thumbnail(QPdfDocument &document, int page)
{
    const QSizeF points = document.pagePointSize(page);
    // The height follows the page's proportions: 595 by 842 points gives 96 by 136 pixels. The
    // lower limit of 1.0 avoids dividing by a zero width.
    const QSize size(kThumbWidth, qRound(kThumbWidth * points.height() / std::max(points.width(), 1.0)));
    QImage image = document.render(page, size);
    // a white page on a white list needs an edge
    QPainter painter(&image);
    painter.setPen(Qt::gray);
    // One pixel less each way, because drawRect puts its right and bottom lines just outside the
    // rectangle.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return QPixmap::fromImage(image);
}

} // namespace

PdfPreviewDialog::PdfPreviewDialog(const QByteArray &pdf, const QString &title, const QString &saveName,
                                   QWidget *parent)
    : QDialog(parent), m_bytes(pdf), m_saveName(saveName)
{
    setWindowTitle(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Reads the member, not the parameter, which may be gone once the constructor returns.
    m_buffer = new QBuffer(&m_bytes, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_document = new QPdfDocument(this);
    m_document->load(m_buffer);

    m_print = new QPushButton(widgets::IconLists::small(QStringLiteral("print")), QStringLiteral("打印…"), this);
    m_save = new QPushButton(widgets::IconLists::small(QStringLiteral("save")), QStringLiteral("另存为…"), this);
    auto *smaller = new QPushButton(QStringLiteral("缩小"), this);
    auto *larger = new QPushButton(QStringLiteral("放大"), this);
    m_zoom = new QComboBox(this);
    m_zoom->addItem(QStringLiteral("适合宽度"));
    m_zoom->addItem(QStringLiteral("整页"));
    for (double f : kFactors)
        m_zoom->addItem(QStringLiteral("%1%").arg(qRound(f * 100)));
    m_pageLabel = new QLabel(this);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_print);
    tools->addWidget(m_save);
    tools->addSpacing(16);
    tools->addWidget(smaller);
    tools->addWidget(m_zoom);
    tools->addWidget(larger);
    tools->addSpacing(16);
    tools->addWidget(m_pageLabel);
    tools->addStretch(1);
    tools->addWidget(close);

    m_pages = new QListWidget(this);
    m_pages->setViewMode(QListView::ListMode);
    m_pages->setIconSize(QSize(kThumbWidth, kThumbWidth * 3 / 2));
    m_pages->setSpacing(4);
    m_view = new QPdfView(this);
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setPageSpacing(12);
    auto *split = new QSplitter(this);
    split->addWidget(m_pages);
    split->addWidget(m_view);
    split->setStretchFactor(1, 1);
    split->setSizes({kThumbWidth + 110, 800});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);

    connect(m_print, &QPushButton::clicked, this, &PdfPreviewDialog::print);
    connect(m_save, &QPushButton::clicked, this, &PdfPreviewDialog::saveAs);
    connect(smaller, &QPushButton::clicked, this, &PdfPreviewDialog::zoomOut);
    connect(larger, &QPushButton::clicked, this, &PdfPreviewDialog::zoomIn);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the box is filled; adding the first entry changes the index and would run
    // applyZoom before the view exists.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &PdfPreviewDialog::applyZoom);
    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means no selection. A page already shown is left where it is scrolled to.
        if (row >= 0 && row != m_view->pageNavigator()->currentPage())
            showPage(row);
    });
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, &PdfPreviewDialog::pageShown);

    fillPageList();
    applyZoom(kFitWidth);
    // The navigator may report no change for the page it starts on, so the label is set here.
    pageShown(0);
    resize(1000, 760);
}

PdfPreviewDialog::~PdfPreviewDialog()
{
    // the view and the document read the buffer to the end
    m_view->setDocument(nullptr);
    // m_bytes is destroyed before the base class deletes the child objects, so reading has to end
    // here.
    m_document->close();
}

void PdfPreviewDialog::fillPageList()
{
    // Renders every page before the dialog opens, so long documents take longer. A PDF that did
    // not load has no pages and leaves the list empty.
    for (int i = 0; i < m_document->pageCount(); ++i)
        m_pages->addItem(new QListWidgetItem(QIcon(thumbnail(*m_document, i)), QStringLiteral("第 %1 页").arg(i + 1)));
}

void PdfPreviewDialog::showPage(int page)
{
    if (page < 0 || page >= m_document->pageCount())
        return;
    m_view->pageNavigator()->jump(page, QPointF(), m_view->zoomFactor());
    pageShown(page);
}

void PdfPreviewDialog::pageShown(int page)
{
    m_pageLabel->setText(QStringLiteral("第 %1 页，共 %2 页").arg(page + 1).arg(m_document->pageCount()));
    if (m_pages->currentRow() != page) {
        // Without this, selecting the row would reach showPage and could throw a scrolling user
        // back to the page's top.
        const QSignalBlocker quiet(m_pages);
        m_pages->setCurrentRow(page);
    }
}

void PdfPreviewDialog::applyZoom(int index)
{
    // a new size keeps the page that was shown, from its top
    const int page = m_view->pageNavigator()->currentPage();
    // The page is read before the zoom changes and shown again on leaving, whichever branch ran.
    const auto keepPage = qScopeGuard([this, page] { showPage(page); });
    if (index == kFitWidth) {
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    } else if (index == kFitPage) {
        m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    } else if (index > kFitPage && index - 2 < kFactorCount) {
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        // Entry 4 gives kFactors[2], which is 1.0.
        m_view->setZoomFactor(kFactors[index - 2]);
    }
}

void PdfPreviewDialog::zoomIn()
{
    // from a fitting mode, the first factor above what is shown
    const double now = m_view->zoomFactor();
    // From 1.25 the first factor above 1.26 is 1.5. The margin keeps a rounding difference from
    // choosing the present factor again; at 3.0 nothing happens.
    for (int i = 0; i < kFactorCount; ++i)
        if (kFactors[i] > now + 0.01) {
            m_zoom->setCurrentIndex(i + 2);
            return;
        }
}

void PdfPreviewDialog::zoomOut()
{
    const double now = m_view->zoomFactor();
    // Searches downwards for the nearest smaller factor: 1.25 leads to 1.0, and 0.5 stays.
    for (int i = kFactorCount - 1; i >= 0; --i)
        if (kFactors[i] < now - 0.01) {
            m_zoom->setCurrentIndex(i + 2);
            return;
        }
}

void PdfPreviewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(m_saveName).completeBaseName());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setMinMax(1, m_document->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString why;
    if (!PdfPrinting::print(*m_document, printer, &why))
        Dialogs::error(why, this);
}

void PdfPreviewDialog::saveAs()
{
    const QString suggested = QDir(shell::FileUtilities::GetDocumentFolder()).filePath(m_saveName);
    const QString path = Dialogs::saveFileName(QStringLiteral("另存为"), suggested,
                                               QStringLiteral("PDF 文件 (*.pdf);;全部文件 (*.*)"), this,
                                               QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    // A non-empty answer is the reason for refusing this path, shown before anything is written.
    if (const QString own = db::OwnFiles::conflict(path); !own.isEmpty()) {
        Dialogs::error(own, this);
        return;
    }
    // The bytes go to a temporary file first, which is handed over for the chosen path only once
    // it is completely written.
    const QString part = db::PartFile::temporaryFor(path);
    QFile file(part);
    QString why;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(m_bytes) != m_bytes.size()) {
        // Read before close(), which clears the error text. `why` is the only sign of failure
        // further down.
        why = file.errorString();
        file.close();
        QFile::remove(part);
    } else {
        // Closing flushes the data and releases the file before it is committed.
        file.close();
        db::PartFile::commit(part, path, &why);
    }
    if (!why.isEmpty()) {
        Dialogs::error(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), why), this);
        return;
    }
    Dialogs::information(QStringLiteral("完整提名书已保存为 PDF 文件：%1").arg(QDir::toNativeSeparators(path)), this);
}

} // namespace ovra::printing
