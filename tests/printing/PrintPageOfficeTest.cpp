// The buttons of 打印提名书 through the real office (headless here, so every
// document is saved, not shown, and the page says where it is).
#include "ChineseEnvironment.h"
#include "Connection.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "FileUtilities.h"
#include "GuiTestSupport.h"
#include "OfficeGuiMain.h"
#include "OfficeSession.h"
#include "PdfPreviewDialog.h"
#include "PersonalInformationPaper.h"
#include "TGlobalData.h"
#include "TPagePrintOne.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPdfDocument>
#include <QPdfView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Drives the print page with simulated clicks and keys, then judges it by the files in the
// document folder and the messages that Dialogs recorded. A test builds a GuiEnvironment first,
// since the page helper writes to the database through TGlobalData, and takes a page with the
// first grid row selected. Because the environment is declared ahead of the page, it also outlives
// it. The dialog record and the folder are shared by the tests, so init empties both before each
// one. The checks run straight after a click, so a button's handler has to finish its work before
// the click returns.
std::unique_ptr<printing::TPagePrintOne> pageOnFirstCandidate()
{
    // every declaration made, so that the papers print without the question about them
    shell::TGlobalData::instance()->connection().exec(
        QStringLiteral("UPDATE 候选人 SET 学风道德 = '无', 机关干部 = '无', 军队干部 = '无', 党政处分 = '无'"));
    auto page = std::unique_ptr<printing::TPagePrintOne>(
        static_cast<printing::TPagePrintOne *>(shell::TBasePage::create<printing::TPagePrintOne>(nullptr, 0)));
    // The click below takes its position from visualRect, which depends on the layout, so the page
    // needs its size and must be shown first.
    page->resize(900, 600);
    page->show();
    widgets::DBGrid *grid = page->grid();
    // An item view gets its mouse events through the viewport, and visualRect is in viewport
    // coordinates, so the click goes there and not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    return page;
}

void removeWorkFiles()
{
    // Hidden files are listed too, as later checks expect a folder without even dot files.
    // Subfolders stay.
    QDir folder(shell::FileUtilities::GetDocumentFolder());
    for (const QString &f : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(f);
}

class PrintPageOfficeTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Dialogs::clearShown();
        removeWorkFiles();
    }

    void eachButtonSavesItsPaperAndSaysWhere()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "0");
        auto page = pageOnFirstCandidate();
        const QString folder = shell::FileUtilities::GetDocumentFolder();
        const struct {
            const char *button, *file;
        } cases[] = {{"btnPrintCover", "林清远的提名书封皮.doc"}, {"btnPrintInfo", "林清远的提名书.doc"},
                     {"btnPrintVouch", "林清远的单位审核意见.doc"}, {"btnDepSelect", "林清远的推荐意见.doc"},
                     {"btnPrintSelect", "林清远的提名意见.doc"}};
        for (const auto &c : cases) {
            // Cleared for each button, so that the count of one message below belongs to this
            // click alone.
            Dialogs::clearShown();
            QTest::mouseClick(page->button(QString::fromLatin1(c.button)), Qt::LeftButton);
            QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(),
                     qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join('\n')));
            // Plain concatenation: the folder text has to end with its separator.
            const QString path = folder + QString::fromUtf8(c.file);
            QVERIFY2(QFileInfo::exists(path), c.file);
            const QStringList told = Dialogs::shownTexts(Dialogs::Kind::Information);
            // One box carries both the saved path and, where it applies, the note on missing
            // achievements. The comparison of two booleans below demands the note for btnPrintInfo
            // and forbids it for the other four buttons.
            QCOMPARE(told.size(), 1);
            QVERIFY(told.first().contains(QStringLiteral("文档已保存：") + path));
            // the fixture candidate has no achievements document yet
            QCOMPARE(told.first().contains(printing::PersonalInformationPaper::missingAchievementsNote()),
                     QByteArray(c.button) == "btnPrintInfo");
        }
    }

    void theCoverIsOfTheCandidateTheKeyboardMovedTo()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "0");
        auto page = pageOnFirstCandidate();
        QTest::keyClick(page->grid(), Qt::Key_Down);
        QCOMPARE(page->buttonBox()->title(), QStringLiteral("打印候选人 苏雨桐 的资料"));
        QTest::mouseClick(page->button(QStringLiteral("btnPrintCover")), Qt::LeftButton);
        QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(), qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join('\n')));
        // The whole listing is compared, so a cover of the first candidate written beside it would
        // fail too.
        QCOMPARE(QDir(shell::FileUtilities::GetDocumentFolder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("苏雨桐的提名书封皮.doc")});
    }

    void aFailureShowsTheErrorUnderThePapersCaption()
    {
        test::GuiEnvironment env;
        // No channel is set here; the environment's own one leads to the 科协 cover, so that is the
        // template to take away.
        env.data().connection().exec(QStringLiteral("DELETE FROM 打印模板 WHERE 名称 = '提名书封皮科协'"));
        auto page = pageOnFirstCandidate();
        QTest::mouseClick(page->button(QStringLiteral("btnPrintCover")), Qt::LeftButton);
        // One box in total, whatever its kind: the error must not be joined by a message that a
        // document was saved. The size_t matches what size returns, as QCOMPARE wants equal types.
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        const Dialogs::Shown &box = Dialogs::shown().front();
        QCOMPARE(box.kind, Dialogs::Kind::Error);
        QCOMPARE(box.caption, QStringLiteral("打印提名书封皮过程中发生错误"));
        QCOMPARE(box.text, QStringLiteral("打印模板“提名书封皮科协”不存在。"));
        QVERIFY(QDir(shell::FileUtilities::GetDocumentFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void everyPaperAndTheWholeDocumentAsPdf()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "1"); // a nominating unit: no selection opinion
        auto page = pageOnFirstCandidate();
        QTest::mouseClick(page->button(QStringLiteral("btnPrintAll")), Qt::LeftButton);
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
        QStringList files = QDir(shell::FileUtilities::GetDocumentFolder()).entryList(QDir::Files);
        QCOMPARE(files.size(), 4);
        QVERIFY(!files.contains(QStringLiteral("林清远的提名意见.doc")));
        const QStringList told = Dialogs::shownTexts(Dialogs::Kind::Information);
        QCOMPARE(told.size(), 1);
        // The four papers are told in one box, so they are counted by the lead text of their paths
        // and not by the number of boxes.
        QCOMPARE(told.first().count(QStringLiteral("文档已保存：")), 4);

        // Otherwise first() below would still give the message of the four papers.
        Dialogs::clearShown();
        QTest::mouseClick(page->button(QStringLiteral("btnPrintPdf")), Qt::LeftButton);
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
        const QString pdf = shell::FileUtilities::GetDocumentFolder() + QStringLiteral("林清远的提名书.pdf");
        QVERIFY(QFileInfo::exists(pdf));
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Information).first().endsWith(QStringLiteral("完整提名书已保存为 PDF 文件：") + pdf));
    }

    void previewShowsTheWholeDocumentAndCancelStopsTheOffice()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "1");
        auto page = pageOnFirstCandidate();

        // 取消 while the office starts: nothing shown, no error, no file
        bool cancelled = false;
        // The click further down blocks while the preview is made, so the cancelling has to be set
        // up beforehand and runs from the event loop inside that click. With the page as context,
        // the call is dropped if the page goes first.
        QTimer::singleShot(300, page.get(), [&] {
            if (auto *progress = page->findChild<QProgressDialog *>(); progress && progress->isVisible()) {
                QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
                cancelled = true;
            }
        });
        QTest::mouseClick(page->button(QStringLiteral("btnPreview")), Qt::LeftButton);
        // Guards the test itself: if the progress dialog was not up after 300 ms, nothing was
        // cancelled and the checks below would prove nothing.
        QVERIFY(cancelled);
        QVERIFY(!page->previewDialog());
        QVERIFY(Dialogs::shown().empty());
        QVERIFY(page->isEnabled());

        // the next preview gets a fresh office and shows every paper, telling the step under way
        QStringList steps;
        int stepsInAll = 0;
        QTimer watch;
        // Sampling at 10 ms can miss a label that is replaced between two ticks; the check below
        // asks for the layout step and not for each paper's label.
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, page.get(), [&] {
            auto *progress = page->findChild<QProgressDialog *>();
            if (!progress || !progress->isVisible())
                return;
            if (!steps.contains(progress->labelText()))
                steps << progress->labelText();
            stepsInAll = progress->maximum();
        });
        watch.start();
        QTest::mouseClick(page->button(QStringLiteral("btnPreview")), Qt::LeftButton);
        watch.stop();
        QVERIFY2(steps.contains(QStringLiteral("正在排版并生成 PDF……")), qPrintable(steps.join('\n')));
        QCOMPARE(stepsInAll, 5); // four papers of channel 2, then the layout
        QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(),
                 qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join('\n')));
        printing::PdfPreviewDialog *preview = page->previewDialog();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->document()->status(), QPdfDocument::Status::Ready);
        QVERIFY(preview->document()->pageCount() >= 4); // cover, information, review, recommendation
        const QImage first = preview->document()->render(0, QSize(595, 842)).convertToFormat(QImage::Format_RGB32);
        // Counts pixels darker than grey 200, each comparison adding 0 or 1. The limit of 500 is
        // about 0.1 percent of the 595 * 842 = 500,990 pixels, so even a sparse cover can pass it.
        int ink = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                ink += qGray(first.pixel(x, y)) < 200;
        QVERIFY2(ink > 500, "the cover renders blank");
        // the missing achievements document is told, as the printed paper tells it
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Information).join('\n').contains(
            printing::PersonalInformationPaper::missingAchievementsNote()));
        // a preview leaves nothing in the work folder
        QVERIFY(QDir(shell::FileUtilities::GetDocumentFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // the view draws the cover once it is rendered, off this thread
        QTRY_VERIFY([&] {
            // QTRY_VERIFY evaluates this again and again with the event loop running in between,
            // so a new grab is taken each time. The steps of 2 in both directions look at a
            // quarter of the pixels.
            const QImage shown = preview->view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int dark = 0;
            for (int y = 0; y < shown.height(); y += 2)
                for (int x = 0; x < shown.width(); x += 2)
                    dark += qGray(shown.pixel(x, y)) < 80;
            return dark > 200;
        }());
        test::GuiEnvironment::saveScreenshot(preview, QStringLiteral("打印提名书-预览"));
    }

    // The rows marked in the grid, one PDF each, into the folder chosen; a
    // candidate whose file cannot be written is told in the summary and the
    // others are written. The box below the list keeps naming the current row.
    void batchPdfForTheMarkedCandidates()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "0");
        auto page = pageOnFirstCandidate();
        widgets::DBGrid *grid = page->grid();
        // Ctrl adds the second row to the one already selected by the helper. It also becomes the
        // current row, which is why the title names 苏雨桐 while both are marked.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid->visualRect(grid->model()->index(1, 0)).center());
        const QString heading = page->buttonBox()->title();
        QCOMPARE(heading, QStringLiteral("打印候选人 苏雨桐 的资料"));
        QTemporaryDir target;
        const QDir folder(target.path());
        // A folder under the file's own name blocks the write even for root, whom permission bits
        // would not stop.
        QVERIFY(folder.mkdir(QStringLiteral("苏雨桐的提名书.pdf"))); // a target that cannot be written

        QStringList labels;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, page.get(), [&] {
            auto *progress = page->findChild<QProgressDialog *>();
            if (progress && progress->isVisible() && !labels.contains(progress->labelText()))
                labels << progress->labelText();
        });
        watch.start();
        // The folder dialog's answer has to be queued before the click, as the click does not
        // return until the batch is over.
        Dialogs::queueFileName(target.path());
        QTest::mouseClick(page->batchPdfButton(), Qt::LeftButton);
        QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(), qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join('\n')));
        QVERIFY2(labels.contains(QStringLiteral("正在生成 林清远 的提名书 PDF（1/2）……")), qPrintable(labels.join('\n')));
        QVERIFY2(labels.contains(QStringLiteral("正在生成 苏雨桐 的提名书 PDF（2/2）……")), qPrintable(labels.join('\n')));
        QStringList told = Dialogs::shownTexts(Dialogs::Kind::Warning);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("共 2 名候选人：已生成 1 份提名书 PDF，1 名未能生成。\n")), qPrintable(told.first()));
        QVERIFY(told.first().contains(folder.filePath(QStringLiteral("林清远的提名书.pdf"))));
        QVERIFY2(told.first().contains(QStringLiteral("苏雨桐（ID 2）：生成提名书PDF过程中发生错误：无法写入文件")), qPrintable(told.first()));
        // AllEntries also lists the blocking folder, so two names are right here: one file and one
        // folder. A leftover temporary file would make a third.
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("林清远的提名书.pdf"), QStringLiteral("苏雨桐的提名书.pdf")}));
        // The batch works through both candidates, yet the heading and the chosen id must still be
        // those of the second row.
        QCOMPARE(page->buttonBox()->title(), heading);
        QCOMPARE(page->chosenId(), 2);

        // again, the folder cleared: all written with the office kept from the first batch
        QVERIFY(QDir(folder.filePath(QStringLiteral("苏雨桐的提名书.pdf"))).removeRecursively());
        Dialogs::clearShown();
        Dialogs::queueFileName(target.path());
        QTest::mouseClick(page->batchPdfButton(), Qt::LeftButton);
        told = Dialogs::shownTexts(Dialogs::Kind::Information);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("共 2 名候选人：已生成 2 份提名书 PDF。\n")), qPrintable(told.first()));
        // isFile, because the folder that stood under this name would satisfy a mere test of
        // existence.
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("苏雨桐的提名书.pdf"))).isFile());

        // 取消 during the first candidate: it is finished, the second is not made
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("苏雨桐的提名书.pdf"))));
        Dialogs::clearShown();
        // A second slot on the running timer. It clicks while the label names the first candidate,
        // and wasCanceled keeps later ticks from clicking again while that candidate is being
        // finished.
        connect(&watch, &QTimer::timeout, page.get(), [&] {
            auto *progress = page->findChild<QProgressDialog *>();
            if (progress && progress->isVisible() && !progress->wasCanceled() &&
                progress->labelText().contains(QStringLiteral("林清远")))
                QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        });
        Dialogs::queueFileName(target.path());
        QTest::mouseClick(page->batchPdfButton(), Qt::LeftButton);
        watch.stop();
        told = Dialogs::shownTexts(Dialogs::Kind::Information);
        QCOMPARE(told.size(), 1);
        // A cancelled candidate is not a failure: the kind stays Information, and the two are
        // accounted for as 1 made and 1 cancelled.
        QVERIFY2(told.first().startsWith(QStringLiteral("共 2 名候选人：已生成 1 份提名书 PDF，1 名因取消而未生成。")), qPrintable(told.first()));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("苏雨桐的提名书.pdf"))));
        QVERIFY(page->isEnabled());

        // nothing asked when the user closes the folder dialog
        Dialogs::clearShown();
        Dialogs::queueFileName(QString());
        QTest::mouseClick(page->batchPdfButton(), Qt::LeftButton);
        QVERIFY(Dialogs::shown().empty());

        // one question for every marked candidate without declarations; 否 makes nothing
        env.data().connection().exec(QStringLiteral("UPDATE 候选人 SET 学风道德 = NULL WHERE ID = 2"));
        // Takes away the last PDF, so that the empty listing at the end can show that 否 wrote
        // nothing.
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("林清远的提名书.pdf"))));
        Dialogs::queueAnswer(false);
        QTest::mouseClick(page->batchPdfButton(), Qt::LeftButton);
        const QStringList asked = Dialogs::shownTexts(Dialogs::Kind::Question);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(QStringLiteral("苏雨桐：")) && !asked.first().contains(QStringLiteral("林清远")),
                 qPrintable(asked.first()));
        // This also shows that the repeated batches replaced the PDF of 林清远 instead of adding
        // copies under other names.
        QVERIFY(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        test::GuiEnvironment::saveScreenshot(page.get(), QStringLiteral("打印提名书-批量"));
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The test object is handed over as a factory, so the runner decides when it is built.
    return ovra::test::runOfficeGuiTest(argc, argv, [] { return std::make_unique<PrintPageOfficeTest>(); });
}

#include "PrintPageOfficeTest.moc"
