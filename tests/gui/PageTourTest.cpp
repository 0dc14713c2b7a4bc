#include "CandidateRows.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "GuiTestSupport.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "PageRegistry.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// A screenshot of every tab of the editor.
void tourTabs(QWidget *window, candidates::TPageCandEdit *editor)
{
    widgets::PageControl *tabs = editor->pageControl();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QTest::qWait(10);
        test::GuiEnvironment::saveScreenshot(window, QStringLiteral("编辑候选人-") + tabs->tabText(i));
    }
    tabs->setCurrentIndex(0);
}

// What a page must look like in its screenshot.
void checkLooks(shell::TBasePage *page)
{
    if (auto *list = qobject_cast<candidates::TPageCandList *>(page)) {
        widgets::DBGrid *grid = list->grid();
        QVERIFY2(!grid->horizontalScrollBar()->isVisible(), "the candidate list scrolls sideways");
        const int digit = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        QCOMPARE(grid->columnWidth(0), 10 * digit + 16); // 姓名, 10 characters
        QVERIFY(grid->horizontalHeader()->sectionViewportPosition(5) + grid->columnWidth(5) ==
                grid->viewport()->width()); // 拟提名学部 fills the rest
        for (int r = 0; r < grid->model()->rowCount(); ++r) // no department name cut
            QVERIFY(grid->columnWidth(5) > grid->fontMetrics().horizontalAdvance(grid->model()->index(r, 5).data().toString()));
    }
    if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(page)) {
        widgets::PageControl *tabs = editor->pageControl();
        QCOMPARE(tabs->count(), int(candidates::EditorTabCatalog::factories().size()));
        QSet<int> lines;
        for (int i = 0; i < tabs->count(); ++i) {
            const QAbstractButton *tab = tabs->tabButton(i);
            QVERIFY2(tab->isVisible() && tabs->tabStrip()->rect().contains(tab->geometry()), qPrintable(tab->text()));
            lines.insert(tab->y());
        }
        QVERIFY2(lines.size() > 1, "the tab strip does not wrap");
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
        test::fillCandidateLists(env.data().connection(), 1);
        env.setChannel("2");
        env.data().WriteSetting("遴选部门ID", "82");
        Dialogs::clearShown();
        shell::TFormMain main;
        main.show();
        QTest::qWait(50);
        for (int i = 0; i < shell::PageRegistry::count(); ++i) {
            const shell::TPageInfo &info = shell::PageRegistry::at(i);
            main.NewPage(info.ID, info.Tag < 0 ? 1 : info.Tag, false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(20);
            QCOMPARE(main.tabCaption(0), info.Name);
            checkLooks(main.currentPage());
            test::GuiEnvironment::saveScreenshot(&main, info.ID);
            if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(main.currentPage()))
                tourTabs(&main, editor);
        }
        // a candidate just made: no list rows, no declarations yet
        main.NewPage(QStringLiteral("编辑候选人"), 2, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        test::GuiEnvironment::saveScreenshot(&main, QStringLiteral("编辑候选人-新候选人"));
        bool shown = false;
        test::onNextModal([&](QWidget *dialog) {
            test::GuiEnvironment::saveScreenshot(dialog, QStringLiteral("系统设置-对话框"));
            shown = true;
            static_cast<QDialog *>(dialog)->reject();
        });
        main.ShowDialog(QStringLiteral("系统设置"));
        QVERIFY(shown);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        main.hide();
        candidates::EditorTabCatalog::clear();
    }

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

std::unique_ptr<QObject> makePageTourTest() { return std::make_unique<PageTourTest>(); }

#include "PageTourTest.moc"
