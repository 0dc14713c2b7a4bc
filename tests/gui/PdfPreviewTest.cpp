// The PDF preview window and the printing of its pages, on PDFs made here.
#include "Connection.h"
#include "DbError.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "NominationPdfJob.h"
#include "OfficeSession.h"
#include "PdfPreviewDialog.h"
#include "PdfPrinting.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// A4 pages, each with its number in large type and a black bar: something to find when rendered.
QByteArray makePdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dpi one unit is one point, so A4 is about 595 × 842 units. The bar of 300 × 60 then
    // covers 18000 of 500990, some 3.6% of the page, well above the 1% the tests ask for.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
        // The writer starts on its first page by itself, so three pages take two calls; one more
        // would put a blank page in front.
        if (p > 0)
            writer.newPage();
        painter.fillRect(QRect(40, 40, 300, 60), Qt::black);
        QFont font = painter.font();
        font.setPointSize(48);
        painter.setFont(font);
        painter.drawText(QRect(40, 200, 400, 200), Qt::AlignLeft, QStringLiteral("第%1页").arg(p + 1));
    }
    // Finishes the PDF. Until then the end of the file is not in `bytes`, and the returned copy
    // could not be loaded.
    painter.end();
    return bytes;
}

// the share of pixels darker than `level` (200: not white; 80: the black of the bars, not a grey background)
double inkOf(const QImage &image, int level = 200)
{
    // A failed render gives a null image. It counts as blank, and the division below never sees a
    // size of zero.
    if (image.isNull())
        return 0;
    // One known format with 32 bits per pixel, so that a scan line can be read as an array of
    // QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 ink = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(line[x]) < level)
                ++ink;
    }
    return double(ink) / (qint64(rgb.width()) * rgb.height());
}

// Gives -1 for a file that does not load, which can match no expected page count.
int pagesOf(const QString &path)
{
    QPdfDocument document;
    return document.load(path) == QPdfDocument::Error::None ? document.pageCount() : -1;
}

class PdfPreviewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function, so the message counts below start from zero.
    void init() { Dialogs::clearShown(); }

    void showsEveryPageWithZoomAndPageList()
    {
        const QByteArray pdf = makePdf(3);
        printing::PdfPreviewDialog dialog(pdf, QStringLiteral("林清远的提名书 - 预览"), QStringLiteral("林清远的提名书.pdf"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.document()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(dialog.document()->pageCount(), 3);
        QCOMPARE(dialog.pageList()->count(), 3);
        // Rows count from 0 and captions from 1: row 2 is page 3.
        QCOMPARE(dialog.pageList()->item(2)->text(), QStringLiteral("第 3 页"));
        QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("第 1 页，共 3 页"));
        // the page as the view draws it carries the ink of the document
        const QImage first = dialog.document()->render(0, QSize(595, 842));
        QVERIFY2(inkOf(first) > 0.01, "the first page renders blank");
        QVERIFY(!dialog.pageList()->item(0)->icon().isNull());
        // the view draws its pages when they are rendered, off this thread
        QTRY_VERIFY2(inkOf(dialog.view()->viewport()->grab().toImage(), 80) > 0.005, "the view shows no page");
        test::GuiEnvironment::saveScreenshot(&dialog, QStringLiteral("提名书预览"));

        // choosing a page in the list shows it
        dialog.pageList()->setCurrentRow(2);
        QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("第 3 页，共 3 页"));

        // zoom: from fitting the width to fixed steps and back
        QCOMPARE(dialog.view()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        dialog.zoomBox()->setCurrentText(QStringLiteral("100%"));
        QCOMPARE(dialog.view()->zoomMode(), QPdfView::ZoomMode::Custom);
        QCOMPARE(dialog.view()->zoomFactor(), 1.0);
        dialog.zoomIn();
        // The steps run 0.75, 1.0, 1.25: one step in from 1.0 gives 1.25, and the two steps out
        // that follow end at 0.75.
        QCOMPARE(dialog.view()->zoomFactor(), 1.25);
        dialog.zoomOut();
        dialog.zoomOut();
        QCOMPARE(dialog.view()->zoomFactor(), 0.75);
        // The box has to follow the zoom buttons too, not only set the zoom itself.
        QCOMPARE(dialog.zoomBox()->currentText(), QStringLiteral("75%"));
        dialog.zoomBox()->setCurrentText(QStringLiteral("整页"));
        QCOMPARE(dialog.view()->zoomMode(), QPdfView::ZoomMode::FitInView);
    }

    void savesTheDocumentWholeAndNeverOverTheDatabase()
    {
        test::GuiEnvironment env;
        QTemporaryDir dir;
        const QByteArray pdf = makePdf(2);
        printing::PdfPreviewDialog dialog(pdf, QStringLiteral("预览"), QStringLiteral("林清远的提名书.pdf"));

        const QString target = dir.filePath(QStringLiteral("送审"));
        // The answer is queued before the click, as the save asks for its file name while the
        // click is being handled.
        Dialogs::queueFileName(target); // the dialog adds .pdf
        dialog.saveButton()->click();
        QFile saved(target + QStringLiteral(".pdf"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Byte for byte: what is saved is the PDF handed to the dialog, not a new rendering of it.
        QCOMPARE(saved.readAll(), pdf);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information).size(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no part left behind

        // cancelling the file dialog writes nothing
        Dialogs::clearShown();
        // An empty name stands for a cancelled file dialog. Neither a success nor an error message
        // may follow.
        Dialogs::queueFileName(QString());
        dialog.saveAs();
        QVERIFY(Dialogs::shown().empty());

        const QString database = env.data().connection().path();
        QFile before(database);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The content is kept to compare with after the refused save. The file is closed and
        // opened again later so that it is read afresh.
        const QByteArray databaseBytes = before.readAll();
        before.close();
        Dialogs::queueFileName(database);
        dialog.saveAs();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).size(), 1);
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), databaseBytes);
    }

    // the job's thread reports back on the caller's: a database it cannot
    // open ends the job with the engine's text, before any office is started
    void aJobThatCannotReadTheDatabaseSaysWhy()
    {
        QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("junk.mdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The file exists and has content, so the job fails on what is in it and not on a missing
        // path.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        office::OfficeSession session(QStringLiteral("unused"));
        printing::NominationPdfJob job(session, {junk.fileName(), QStringLiteral("482915"), 1, 0, dir.path()});
        // The spy is connected before start(), so the signal cannot be missed.
        QSignalSpy finished(&job, &printing::NominationPdfJob::finished);
        job.start();
        // Holds even if the thread fails at once: the end is reported on this thread, which
        // handles no events until the wait below.
        QVERIFY(job.isRunning());
        QVERIFY(finished.wait(10000));
        QVERIFY(!job.isRunning());
        QVERIFY(!job.wasCancelled());
        QVERIFY(!job.outcome().ok);
        QCOMPARE(job.outcome().errorCaption, QStringLiteral("生成提名书PDF过程中发生错误"));
        QString engineText;
        // Opens the same file directly to get the text to compare with, so no wording of the
        // engine is fixed here. If nothing is thrown, the text stays empty and the next check
        // fails.
        try {
            db::Connection::open(junk.fileName(), QStringLiteral("482915"));
        } catch (const db::DbError &e) {
            engineText = e.message();
        }
        QVERIFY(!engineText.isEmpty());
        QCOMPARE(job.outcome().errorText, engineText); // unchanged
        QVERIFY(!session.isRunning());
    }

    void printsTheChosenPages()
    {
        // Pages count from 1 and both ends are included; 0, 0 means the whole document. The last
        // case runs past the end: 2 to 9 of three pages prints pages 2 and 3, so 2.
        const struct {
            int from, to, pages;
        } cases[] = {{0, 0, 3}, {2, 3, 2}, {3, 3, 1}, {2, 9, 2}};
        // The document reads through this buffer, which points into `bytes`. Both are declared
        // before the document and so outlive it.
        QBuffer source;
        QByteArray bytes = makePdf(3);
        source.setBuffer(&bytes);
        source.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&source);
        QCOMPARE(document.pageCount(), 3);
        for (const auto &c : cases) {
            QTemporaryDir dir;
            QPrinter printer(QPrinter::HighResolution);
            // Printing into a PDF file needs no real printer and leaves pages that can be counted.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
            printer.setFromTo(c.from, c.to);
            QString why;
            QVERIFY(printing::PdfPrinting::print(document, printer, &why));
            QCOMPARE(pagesOf(printer.outputFileName()), c.pages);
            QPdfDocument printed;
            QCOMPARE(printed.load(printer.outputFileName()), QPdfDocument::Error::None);
            // The size is half of A4 in points. Ink is measured as a share, so the 1% limit serves
            // at this size as well.
            QVERIFY2(inkOf(printed.render(0, QSize(298, 421))) > 0.01, "a printed page is blank");
        }

        // a file that is no PDF: nothing to print, said so
        QByteArray junk("not a pdf");
        QBuffer broken(&junk);
        broken.open(QIODevice::ReadOnly);
        QPdfDocument none;
        // The load fails and leaves a document without pages, which print() must refuse with a
        // reason.
        none.load(&broken);
        QPrinter printer;
        QString why;
        QVERIFY(!printing::PdfPrinting::print(none, printer, &why));
        QCOMPARE(why, QStringLiteral("文档没有可打印的页面。"));
    }
};

} // namespace

// Hands the test object to the caller, who owns it.
std::unique_ptr<QObject> makePdfPreviewTest() { return std::make_unique<PdfPreviewTest>(); }

#include "PdfPreviewTest.moc"
