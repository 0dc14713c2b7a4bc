/*
 * Tests the frame of the main window: the navigation entries and when they are enabled, how pages
 * are replaced or refuse to go, the first start without a channel, and the bar's colours. Each
 * window test creates its environment before the window, so the window is destroyed first. Tests
 * that need special pages register them before the window is built. The first-start tests install
 * their handler for the modal dialog before showing the window, because showing it is what brings
 * the dialog up.
 */
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "NavigationBar.h"
#include "PageRegistry.h"
#include "TBasePage.h"
#include "TFormMain.h"
#include "TPageSetup.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace ovra;
using shell::PageRegistry;
using shell::TFormMain;
using shell::TPageUsage;

namespace {

// Stands for a page that will not go: with CloseQuery() false, neither a click on another entry
// nor ClosePage() may take it away.
class RefusingPage : public shell::TBasePage {
public:
    using TBasePage::TBasePage;
    bool CloseQuery() override { return false; }
};

// A page whose own command replaces it, then still uses itself.
class SelfReplacingPage : public shell::TBasePage {
public:
    SelfReplacingPage(QWidget *owner, int tag) : TBasePage(owner, tag) {}
    void command()
    {
        // Replaces this page while its own method is still running. The writes after the call
        // would touch freed memory if the page were deleted at once instead of later from the
        // event loop.
        TFormMain::instance()->NewPage(QStringLiteral("系统设置"), 0, false);
        visibleAfter = isVisible();
        tagAfter = tag(); // the page must still exist here
    }
    // Both start values are the opposite of what the test expects, so it cannot pass unless
    // command() ran to its end.
    bool visibleAfter = true;
    int tagAfter = 0;
};

int itemOf(widgets::NavigationBar *bar, const QString &caption)
{
    // Gives the index of the first entry with this caption, or -1 when there is none.
    for (int i = 0; i < bar->itemCount(); ++i)
        if (bar->itemCaption(i) == caption)
            return i;
    return -1;
}

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    void registerTestPages()
    {
        // The usage flags of this page make its entry depend on the channel and the unit setting;
        // the data-driven test below reads exactly this entry.
        PageRegistry::RegisterPage(QStringLiteral("委员会测试"), QStringLiteral("提名管理"), QStringLiteral("委员会测试"),
                                   &shell::TBasePage::create<shell::TBasePage>, 8,
                                   TPageUsage::puUnit | TPageUsage::puChoose, 0);
        PageRegistry::RegisterPage(QStringLiteral("拒绝关闭"), QStringLiteral("候选人提名"), QStringLiteral("拒绝关闭"),
                                   &shell::TBasePage::create<RefusingPage>, 0, TPageUsage::puAny, 0);
        PageRegistry::RegisterPage(QStringLiteral("自替换"), QStringLiteral("候选人提名"), QStringLiteral("自替换"),
                                   &shell::TBasePage::create<SelfReplacingPage>, 0, TPageUsage::puAny, -1);
    }

private slots:
    void navigationGroupsAndItems()
    {
        test::GuiEnvironment env;
        registerTestPages();
        TFormMain main;
        auto *bar = main.navigationBar();
        QStringList groups;
        for (int g = 0; g < bar->groupCount(); ++g)
            groups << bar->groupCaption(g);
        // The test pages name groups that are in this list already, so they add no group of their
        // own. The order is compared as well.
        QCOMPARE(groups, (QStringList{"候选人提名", "提名管理", "打印功能", "数据交互"}));
        QVERIFY(itemOf(bar, QStringLiteral("提名设置")) >= 0);
        QCOMPARE(itemOf(bar, QStringLiteral("自替换")), -1); // a negative tag has no entry
        QCOMPARE(main.tabCount(), 1);
        QCOMPARE(main.tabCaption(0), QStringLiteral("首页"));
        // the printing entries in their order; every caption shown whole
        QVERIFY(itemOf(bar, QStringLiteral("打印候选人名单")) < itemOf(bar, QStringLiteral("打印提名书")));
        env.setChannel("2"); // no setup dialog on showing
        main.show();
        // The button widths measured below count only once the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        for (int i = 0; i < bar->itemCount(); ++i) {
            const QToolButton *button = bar->itemButton(i);
            // A long caption may be broken over several lines, so line breaks and spaces are taken
            // out on both sides; a shortened caption would still differ.
            QCOMPARE(QString(button->text()).remove(QLatin1Char('\n')), bar->itemCaption(i).simplified().remove(QLatin1Char(' ')));
            // Each line is measured by itself and must leave 8 pixels free: in a content width of
            // 100, a line may be 92 wide.
            for (const QString &line : button->text().split(QLatin1Char('\n')))
                QVERIFY2(button->fontMetrics().horizontalAdvance(line) <= button->contentsRect().width() - 8,
                         qPrintable(bar->itemCaption(i)));
        }
    }

    void enablingByChannelAndUnitFlag_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("committeeEnabled");
        // The committee entry is on for channels 2 and 5 when the unit flag is 0, and off in the
        // other rows.
        QTest::newRow("academicians") << "1" << "0" << false;
        QTest::newRow("association, department") << "2" << "0" << true;
        QTest::newRow("special, department") << "5" << "0" << true;
        QTest::newRow("association, unit") << "2" << "1" << false;
        QTest::newRow("special, unit") << "5" << "1" << false;
    }
    void enablingByChannelAndUnitFlag()
    {
        QFETCH(QString, channel);
        QFETCH(QString, unit);
        QFETCH(bool, committeeEnabled);
        test::GuiEnvironment env;
        registerTestPages();
        env.setChannel(channel, unit);
        TFormMain main;
        main.UpdateInterfaceForUserChange();
        auto *bar = main.navigationBar();
        const int committee = itemOf(bar, QStringLiteral("委员会测试"));
        QCOMPARE(bar->itemEnabled(committee), committeeEnabled);
        // The window is not shown in this test, so isVisible() would be false for any button;
        // isVisibleTo() asks whether it would show along with the bar.
        QVERIFY(bar->itemButton(committee)->isVisibleTo(bar)); // disabled, never hidden
        QVERIFY(bar->itemEnabled(itemOf(bar, QStringLiteral("提名设置"))));
    }

    void aRefusingPageKeepsItsTab()
    {
        test::GuiEnvironment env;
        registerTestPages();
        TFormMain main;
        main.ShowPage(QStringLiteral("拒绝关闭"), false);
        shell::TBasePage *page = main.currentPage();
        // The click asks for another page, which would first have to replace the refusing one.
        QTest::mouseClick(main.navigationBar()->itemButton(itemOf(main.navigationBar(), QStringLiteral("提名设置"))),
                          Qt::LeftButton);
        QCOMPARE(main.currentPage(), page);
        QCOMPARE(main.tabCaption(0), QStringLiteral("拒绝关闭"));
        main.ClosePage();
        QCOMPARE(main.currentPage(), page);
    }

    void newPageWithAnUnknownIdLeavesTheCurrentPage()
    {
        test::GuiEnvironment env;
        TFormMain main;
        shell::TBasePage *page = main.currentPage();
        try {
            main.NewPage(QStringLiteral("没有这个页面"), 42, false);
            // Reached only if NewPage() did not throw; QFAIL then returns from the test.
            QFAIL("no error for an unregistered page");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("未找到页面: 没有这个页面"));
        }
        // The error must come before the open page is touched, so the pointer is still the same.
        QCOMPARE(main.currentPage(), page);
    }

    void aPageReplacedByItsOwnCommandLivesUntilTheCommandReturns()
    {
        test::GuiEnvironment env;
        registerTestPages();
        TFormMain main;
        main.show();
        main.NewPage(QStringLiteral("自替换"), 7, false);
        // QPointer turns null when the page is deleted, so the checks below can tell a living page
        // from a deleted one without touching freed memory.
        QPointer<SelfReplacingPage> page = static_cast<SelfReplacingPage *>(main.currentPage());
        QCOMPARE(page->tag(), 7);
        page->command();
        QVERIFY(page);
        QCOMPARE(page->tagAfter, 7);
        // The page is hidden as soon as it is replaced, though it still exists.
        QVERIFY(!page->visibleAfter);
        QCOMPARE(main.tabCaption(0), QStringLiteral("提名设置"));
        // Runs the pending deferred deletions; only now may the page disappear.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page);
        main.hide();
    }

    void firstStartWithoutAChannelEndsTheProgram()
    {
        test::GuiEnvironment env;
        TFormMain main;
        QSignalSpy end(&main, &TFormMain::applicationEndRequested);
        QString caption;
        // Installed before show(), since a modal dialog holds up the code that opened it and could
        // not be answered from there.
        test::onNextModal([&](QWidget *dialog) {
            caption = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        });
        main.show();
        // Keeps the event loop running until the signal arrives, as it need not come before show()
        // returns.
        QTRY_COMPARE(end.count(), 1);
        QCOMPARE(caption, QStringLiteral("提名设置"));
        main.hide();
    }

    void firstStartSavingAChannelKeepsTheWindow()
    {
        test::GuiEnvironment env;
        registerTestPages();
        TFormMain main;
        QSignalSpy end(&main, &TFormMain::applicationEndRequested);
        bool saved = false;
        test::onNextModal([&](QWidget *dialog) {
            auto *page = dialog->findChild<management::TPageSetup *>();
            // The entry is looked up by the channel number stored as its data, not by its position
            // in the list.
            page->channelList()->setCurrentIndex(page->channelList()->findData(5));
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("保存"))
                    QTest::mouseClick(b, Qt::LeftButton);
            saved = true;
        });
        // Must be queued before the window is shown: the question comes during the click on 保存.
        widgets::Dialogs::queueAnswer(true); // apply to the fixture's candidates
        main.show();
        QTRY_VERIFY(saved);
        // Gives a late request to end the program time to arrive, so that the count of 0 below
        // means something.
        QTest::qWait(50);
        QCOMPARE(end.count(), 0);
        QCOMPARE(env.data().ReadSetting(QStringLiteral("遴选部门类别ID")), QStringLiteral("5"));
        // Channel 5 without the unit flag enables this entry, so the saved choice has reached the
        // navigation bar without a restart.
        QVERIFY(main.navigationBar()->itemEnabled(itemOf(main.navigationBar(), QStringLiteral("委员会测试"))));
        QVERIFY(widgets::Dialogs::shownTexts(widgets::Dialogs::Kind::Error).isEmpty());
        main.hide();
    }

    // A dark palette gets a dark bar with light text, and a change of palette
    // while the bar is shown is followed.
    void navigationBarFollowsThePalette()
    {
        // The palette belongs to the whole application, so it is kept here to be put back.
        const QPalette original = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x22, 0x25));
        dark.setColor(QPalette::Base, QColor(0x18, 0x19, 0x1b));
        dark.setColor(QPalette::Button, QColor(0x30, 0x33, 0x38));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));

        widgets::NavigationBar bar;
        const int group = bar.addGroup(QStringLiteral("候选人提名"), 0);
        bar.addItem(group, QStringLiteral("候选人列表"), QIcon(), 1);
        bar.resize(150, 300);
        bar.show();
        // Samples one pixel in the middle, 10 above the lower edge: at 150 by 300 that is (75,
        // 290), well below the single entry, where the bare bar shows.
        const auto background = [&bar] {
            return bar.grab().toImage().pixelColor(bar.width() / 2, bar.height() - 10).lightness();
        };
        const auto itemText = [&bar] {
            // Polishing lets the style set its palette on the button before the colour is read.
            bar.itemButton(0)->ensurePolished();
            return bar.itemButton(0)->palette().color(QPalette::ButtonText).lightness();
        };
        QVERIFY2(background() > 200, "the light bar on the default palette");

        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        // The values are noted and the palette put back before they are checked, because a failing
        // QVERIFY2 returns at once and would leave the dark palette to later tests.
        const int darkBackground = background();
        const int darkText = itemText();
        QApplication::setPalette(original);
        QCoreApplication::processEvents();
        // The limits leave room for shading: the dark window colour has a lightness of about 34,
        // half of 0x25 + 0x20, and the light text has 238.
        QVERIFY2(darkBackground < 60, qPrintable(QString::number(darkBackground)));
        QVERIFY2(darkText > 200, qPrintable(QString::number(darkText)));
        QVERIFY2(background() > 200, "back to the light bar");
    }
};

} // namespace

// Hands the test out of the unnamed namespace; the caller owns the object.
std::unique_ptr<QObject> makeMainWindowTest() { return std::make_unique<MainWindowTest>(); }

#include "MainWindowTest.moc"
