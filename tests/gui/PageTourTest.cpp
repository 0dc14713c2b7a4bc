/*
 * Opens the registered pages one after another in a real main window, checks their layout and
 * keeps screenshots, then does the same in short for the setup dialog, the splash and the pledge.
 * Each page is measured at the default window size and again at the smallest, and the window is
 * set back before the next page, since the fit check starts by comparing its size. The candidate
 * editor is repeated tab by tab, because only visible sheets and date boxes are measured. A second
 * test marks a candidate as deleted and searches the pages' grids for the name. Both tests end by
 * requiring that no error box was shown.
 */
#include "CommitteeFixture.h"
#include "Connection.h"
#include "DBDateEdit.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "CandidateRows.h"
#include "FilledCandidate.h"
#include "GuiTestSupport.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "PageRegistry.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TPagePrintOne.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace ovra;
using widgets::Dialogs;

namespace {

// What a page must look like in its screenshot.
void checkLooks(shell::TBasePage *page)
{
    // Tells the page's kind by casting; a page that is none of the three kinds passes without a
    // check.
    if (auto *list = qobject_cast<candidates::TPageCandList *>(page)) {
        widgets::DBGrid *grid = list->grid();
        QVERIFY2(!grid->horizontalScrollBar()->isVisible(), "the candidate list scrolls sideways");
        const int digit = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        // With digits 7 pixels wide the column must be exactly 10 * 7 + 16 = 86 pixels.
        QCOMPARE(grid->columnWidth(0), 10 * digit + 16); // 姓名, 10 characters
        const int last = grid->model()->columnCount() - 1;
        QCOMPARE(grid->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("拟提名学部"));
        // The left edge of the last column plus its width must meet the viewport's right edge
        // exactly. A gap fails as well as an overhang.
        QVERIFY(grid->horizontalHeader()->sectionViewportPosition(last) + grid->columnWidth(last) ==
                grid->viewport()->width()); // 拟提名学部 fills the rest
        for (int r = 0; r < grid->model()->rowCount(); ++r) // no department name cut
            QVERIFY(grid->columnWidth(last) >=
                    grid->fontMetrics().horizontalAdvance(grid->model()->index(r, last).data().toString()) + 8); // the cell's margins
    }
    if (auto *print = qobject_cast<printing::TPagePrintOne *>(page)) {
        // the screenshot shows the buttons of the first candidate
        widgets::DBGrid *grid = print->grid();
        // The buttons show for the chosen row, so the first row is clicked at its centre. The
        // fixture must supply at least one row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QVERIFY(print->buttonBox()->isVisible());
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
    }
    if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(page)) {
        widgets::PageControl *tabs = editor->pageControl();
        QCOMPARE(tabs->count(), 16);
        // Collects the distinct top positions of the tabs: tabs at y 0 and y 28 give two entries,
        // which proves a second line. Each tab must also lie wholly inside the strip, so none is
        // cut off.
        QSet<int> lines;
        for (int i = 0; i < tabs->count(); ++i) {
            const QAbstractButton *tab = tabs->tabButton(i);
            QVERIFY2(tab->isVisible() && tabs->tabStrip()->rect().contains(tab->geometry()), qPrintable(tab->text()));
            lines.insert(tab->y());
        }
        QVERIFY2(lines.size() > 1, "the tab strip does not wrap");
    }
}

// At the window's default size a page needs no scrolling: its minimum fits
// the room the window gives it, and every date box shows its whole date.
void checkFits(shell::TFormMain &main, const QString &what)
{
    QCOMPARE(main.size(), shell::TFormMain::defaultSize()); // opening a page never resizes the window
    shell::TBasePage *page = main.currentPage();
    const QSize room = main.pageArea()->viewport()->size();
    // A scroll bar whose maximum is 0 has nowhere to go, so this tests for real overflow and not
    // merely for a bar being drawn.
    QVERIFY2(main.pageArea()->verticalScrollBar()->maximum() == 0 && main.pageArea()->horizontalScrollBar()->maximum() == 0,
             qPrintable(what + QStringLiteral(" scrolls in the window")));
    // Compares the page's own minimum with the viewport too, so a failure can print both sizes.
    const QSize needed = page->minimumSizeHint();
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             qPrintable(QStringLiteral("%1 needs %2×%3, the window gives %4×%5")
                            .arg(what).arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height())));
    // a sheet of the editor scrolls inside its tab, down but never sideways
    for (QScrollArea *inner : page->findChildren<QScrollArea *>()) {
        // Sheets on tabs that are not in front are passed over; the caller brings each tab forward
        // and calls again.
        if (!inner->isVisible() || !inner->widget())
            continue;
        const QSize sheet = inner->widget()->minimumSizeHint();
        // The size the viewport would have with no scroll bars in the way. Only the width decides;
        // the height appears in the message alone, because a sheet may scroll down.
        const QSize view = inner->maximumViewportSize();
        QVERIFY2(sheet.width() <= view.width(),
                 qPrintable(QStringLiteral("%1: a sheet needs %2×%3, its tab gives %4×%5")
                                .arg(what).arg(sheet.width()).arg(sheet.height()).arg(view.width()).arg(view.height())));
    }
    for (widgets::DBDateEdit *date : page->findChildren<widgets::DBDateEdit *>()) {
        if (!date->isVisible())
            continue;
        const QLineEdit *line = date->lineEdit();
        // A full ten-character date is the measure, whatever the box holds at the moment, so an
        // empty box is tested just as strictly.
        const int text = line->fontMetrics().horizontalAdvance(QStringLiteral("2035/06/15"));
        // The room left for text is the line's content width less its margins on both sides and 4
        // pixels more; it must hold the sample date.
        QVERIFY2(line->contentsRect().width() - line->textMargins().left() - line->textMargins().right() - 4 >= text,
                 qPrintable(what + QStringLiteral(": a date box is cut")));
    }
}

// Opens every registered page, the setup dialog, the splash and the pledge
// on the fixture database and keeps a screenshot of each in build/screens.
class PageTourTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageOpensWithoutAnError()
    {
        test::GuiEnvironment env;
        app::PageCatalog::registerEditorTabs();
        test::FilledCandidate::fill(env.data().connection(), 1);
        test::fillCandidateLists(env.data().connection(), 1);
        env.setChannel("2");
        env.data().WriteSetting("遴选部门ID", "82");
        test::CommitteeFixture::load(env.data(), true);
        // Forgets boxes from loading the fixture, so the error check at the end covers only what
        // the window and its pages raised.
        Dialogs::clearShown();
        shell::TFormMain main;
        main.show();
        QTest::qWait(50);
        for (int i = 0; i < shell::PageRegistry::count(); ++i) {
            const shell::TPageInfo &info = shell::PageRegistry::at(i);
            // A negative tag in the registry is replaced by 1, since the page needs a usable tag
            // to open with.
            main.NewPage(info.ID, info.Tag < 0 ? 1 : info.Tag, false);
            // Carries out pending deleteLater() calls, so widgets of the page just left are gone
            // before the new one is searched and measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(20);
            QCOMPARE(main.tabCaption(0), info.Name);
            checkLooks(main.currentPage());
            checkFits(main, info.ID);
            test::GuiEnvironment::saveScreenshot(&main, info.ID);
            if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(main.currentPage())) {
                // each tab names itself, the list tabs after their table (channel 2 here)
                QStringList captions;
                for (int t = 0; t < editor->pageControl()->count(); ++t)
                    captions << editor->pageControl()->tabText(t);
                // Fixes the wording and the order of the captions as well as their number: the 16
                // names here match the count checkLooks() asks for.
                QCOMPARE(captions.join(QLatin1Char(' ')),
                         QStringLiteral("基本资料 联系方式 工作单位 所属党派 主要学历 主要经历 主要兼职 社会职务 主要成就 "
                                        "科技奖项 发明专利 论文专著 重要成果 个人声明 单位意见 推荐意见"));
                for (int t = 0; t < editor->pageControl()->count(); ++t) {
                    // Each tab must be in front before it is measured, and the short wait lets its
                    // layout settle.
                    editor->pageControl()->setCurrentIndex(t);
                    QTest::qWait(10);
                    const QString name = info.ID + QLatin1Char('-') + editor->pageControl()->tabText(t);
                    checkFits(main, name);
                    test::GuiEnvironment::saveScreenshot(&main, name);
                }
            }
            // the smallest window: the page scrolls inside it
            main.resize(shell::TFormMain::minimumWindowSize());
            QTest::qWait(10);
            // Proves the window really shrank: a page that forced a larger minimum on it would
            // make the width check below meaningless.
            QCOMPARE(main.size(), shell::TFormMain::minimumWindowSize());
            // down, never sideways
            QVERIFY2(main.currentPage()->minimumSizeHint().width() <= main.pageArea()->viewport()->width(),
                     qPrintable(QStringLiteral("%1 needs %2 px across at the smallest size, the window gives %3")
                                    .arg(info.ID)
                                    .arg(main.currentPage()->minimumSizeHint().width())
                                    .arg(main.pageArea()->viewport()->width())));
            test::GuiEnvironment::saveScreenshot(&main, info.ID + QStringLiteral("-最小"));
            // Every tab is photographed again at this size; the ending -最小 keeps these pictures
            // from replacing those of the default size.
            if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(main.currentPage()))
                for (int t = 0; t < editor->pageControl()->count(); ++t) {
                    editor->pageControl()->setCurrentIndex(t);
                    QTest::qWait(10);
                    test::GuiEnvironment::saveScreenshot(
                        &main, info.ID + QLatin1Char('-') + editor->pageControl()->tabText(t) + QStringLiteral("-最小"));
                }
            // checkFits() demands the default size on entry, so without this the next page would
            // fail at once.
            main.resize(shell::TFormMain::defaultSize());
            QTest::qWait(10);
        }
        // a candidate just made: no list rows, no declarations yet
        main.NewPage(QStringLiteral("编辑候选人"), 2, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        test::GuiEnvironment::saveScreenshot(&main, QStringLiteral("编辑候选人-新候选人"));
        bool shown = false;
        // Must be set up before ShowDialog(), which does not come back while the modal dialog is
        // open. The handler takes the picture and then rejects the dialog, which lets the call
        // return.
        test::onNextModal([&](QWidget *dialog) {
            test::GuiEnvironment::saveScreenshot(dialog, QStringLiteral("系统设置-对话框"));
            shown = true;
            static_cast<QDialog *>(dialog)->reject();
        });
        main.ShowDialog(QStringLiteral("系统设置"));
        // Without the flag a dialog that never opened would go unnoticed, as the handler would
        // simply not run.
        QVERIFY(shown);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        main.hide();
        candidates::EditorTabCatalog::clear();
    }

    // A candidate marked deleted is in no list of any page, even when it sits
    // in a committee group and has votes.
    void deletedCandidatesAreInNoPageList()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        env.data().WriteSetting("遴选部门ID", "82");
        test::CommitteeFixture::load(env.data(), true);
        db::Connection &c = env.data().connection();
        // Done before the window exists, so every page reads the candidate as deleted from its
        // first query. The new name is one that no other row should carry, which makes it easy to
        // search for.
        c.exec(QStringLiteral("UPDATE 候选人 SET 姓名 = '已删除者', 是否删除 = '是' WHERE ID = 2"));
        // The name of a candidate who is not deleted, kept for the counter-check on the candidate
        // list below.
        const QString live = c.scalar(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID = 1")).toString();
        shell::TFormMain main;
        main.show();
        for (int i = 0; i < shell::PageRegistry::count(); ++i) {
            const shell::TPageInfo &info = shell::PageRegistry::at(i);
            // Pages with a negative tag are left out here, unlike in the tour, which opens them
            // with tag 1.
            if (info.Tag < 0 || info.ID == QLatin1String("TOP"))
                continue;
            main.NewPage(info.ID, info.Tag, false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // what every grid shows, for each row of the first (a group and its candidates)
            QStringList shown;
            QList<widgets::DBGrid *> grids = main.currentPage()->findChildren<widgets::DBGrid *>();
            grids.removeIf([](const widgets::DBGrid *g) { return !g->model(); }); // not filled yet
            // Adds the text of every cell of every filled grid to `shown`. Nothing is removed
            // between calls, so one search at the end covers all the rows visited.
            const auto look = [&] {
                for (widgets::DBGrid *grid : grids)
                    for (int o = 0; o < grid->model()->rowCount(); ++o)
                        for (int col = 0; col < grid->model()->columnCount(); ++col)
                            shown << grid->model()->index(o, col).data().toString();
            };
            look();
            if (!grids.isEmpty())
                for (int r = 1; r < std::min(grids.first()->model()->rowCount(), 8); ++r) {
                    // Moving the current row of the first grid can refill the grids that depend on
                    // it, so all of them are read again after each step.
                    grids.first()->setCurrentIndex(grids.first()->model()->index(r, 0));
                    look();
                }
            // The list is searched for a cell whose whole text is the name, not for a part of a
            // longer text.
            QVERIFY2(!shown.contains(QStringLiteral("已删除者")), qPrintable(info.ID));
            // The live candidate must appear here; otherwise an empty list would pass the check
            // above without proving anything.
            if (info.ID == QStringLiteral("候选人列表"))
                QVERIFY(shown.contains(live));
        }
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        main.hide();
    }

    // Takes pictures only and needs no fixture database. The pledge is shown by the same splash
    // object, so the splash is photographed first.
    void splashAndPledge()
    {
        shell::TFormSplash splash;
        splash.show();
        QTest::qWait(20);
        test::GuiEnvironment::saveScreenshot(&splash, QStringLiteral("splash"));
        splash.showPledge();
        QTest::qWait(20);
        test::GuiEnvironment::saveScreenshot(&splash, QStringLiteral("pledge"));
    }
};

} // namespace

// The test class is hidden in the unnamed namespace; this function is the way for other files to
// get an instance, which the caller then owns.
std::unique_ptr<QObject> makePageTourTest() { return std::make_unique<PageTourTest>(); }

#include "PageTourTest.moc"
