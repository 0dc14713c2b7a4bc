#include "CommitteeFixture.h"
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
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Stands in for an editor tab that is not built yet: its caption only.
class CaptionTab : public candidates::TBaseTab {
public:
    CaptionTab(QWidget *owner, const QString &caption) : TBaseTab(owner) { FTabCaption = caption; }
};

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
    if (auto *print = qobject_cast<printing::TPagePrintOne *>(page)) {
        // the screenshot shows the buttons of the first candidate
        widgets::DBGrid *grid = print->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QVERIFY(print->buttonBox()->isVisible());
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
    }
    if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(page)) {
        widgets::PageControl *tabs = editor->pageControl();
        QCOMPARE(tabs->count(), 16);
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
        // the tabs built so far in their places, the others by caption only
        app::PageCatalog::registerEditorTabs();
        std::vector<std::pair<QString, candidates::EditorTabCatalog::Factory>> real;
        for (size_t i = 0; i < candidates::EditorTabCatalog::factories().size(); ++i)
            real.emplace_back(candidates::EditorTabCatalog::caption(i), candidates::EditorTabCatalog::factories()[i]);
        candidates::EditorTabCatalog::clear();
        for (const char *name : {"基本资料", "联系方式", "工作单位", "所属党派", "主要学历", "主要经历", "主要兼职",
                                 "社会职务", "主要成就", "科技奖项", "发明专利", "论文专著", "重要成果", "个人声明",
                                 "单位意见", "推荐意见"}) {
            const QString caption = QString::fromUtf8(name);
            auto built = std::find_if(real.begin(), real.end(), [&](const auto &r) { return r.first == caption; });
            if (built != real.end())
                candidates::EditorTabCatalog::add(built->second, caption);
            else
                candidates::EditorTabCatalog::add([caption](QWidget *owner, const QList<db::RecordSet *> &) {
                    return new CaptionTab(owner, caption);
                });
        }
        test::FilledCandidate::fill(env.data().connection(), 1);
        test::fillCandidateLists(env.data().connection(), 1);
        env.setChannel("2");
        env.data().WriteSetting("遴选部门ID", "82");
        test::CommitteeFixture::load(env.data(), true);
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
                for (int t = 0; t < editor->pageControl()->count(); ++t) {
                    editor->pageControl()->setCurrentIndex(t);
                    QTest::qWait(10);
                    if (!dynamic_cast<CaptionTab *>(editor->tabs()[size_t(t)]))
                        test::GuiEnvironment::saveScreenshot(
                            &main, info.ID + QLatin1Char('-') + editor->pageControl()->tabText(t));
                }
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
