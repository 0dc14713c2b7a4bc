/*
 * Takes the splash window through its timed and clicked ways to the pledge, then through
 * confirming into the main window and on to the closed signal. Each case builds its own splash, so
 * no timer or signal carries over. Timed steps use waits that run the event loop, since a timer
 * cannot fire without it.
 */
#include "GuiTestSupport.h"
#include "MainWindowList.h"
#include "TFormMain.h"
#include "TFormSplash.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ovra;

namespace {

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void thePledgeFollowsAfterThreeSecondsOrAClick()
    {
        shell::TFormSplash splash;
        splash.show();
        QVERIFY(!splash.pledgeShown());
        QCOMPARE(splash.splashTimer().interval(), 3000);
        // The limit leaves one second beyond the 3000 ms interval for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(splash.pledgeShown(), 4000);
        QCOMPARE(splash.size(), QSize(800, 500));

        shell::TFormSplash clicked;
        clicked.show();
        // The event goes straight to the child widget covering this point, so the click has to
        // work there and not just on the bare form.
        QTest::mouseClick(clicked.childAt(100, 100), Qt::LeftButton);
        QVERIFY(clicked.pledgeShown());
        QVERIFY(!clicked.splashTimer().isActive());
    }

    void theTickBoxEnablesConfirming()
    {
        shell::TFormSplash splash;
        QVERIFY(splash.checkBox()->isChecked());
        QVERIFY(splash.okButton()->isEnabled());
        splash.checkBox()->click();
        QVERIFY(!splash.okButton()->isEnabled());
        splash.checkBox()->click();
        QVERIFY(splash.okButton()->isEnabled());
    }

    void confirmingShowsTheMainWindowAndClosingItEndsTheProgram()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormSplash splash;
        splash.show();
        splash.showPledge();
        splash.cxButtonOKClick(); // no main window yet: nothing happens
        QVERIFY(splash.isVisible());

        // QPointer becomes null when its object is destroyed, which is how the case tells a hidden
        // main window from a deleted one.
        QPointer<shell::TFormMain> main = new shell::TFormMain;
        QSignalSpy closed(&splash, &shell::TFormSplash::closed);
        QTest::mouseClick(splash.okButton(), Qt::LeftButton);
        QVERIFY(!splash.isVisible());
        QVERIFY(main->isVisible());
        QVERIFY(splash.closeTimer().isActive());
        QTest::qWait(1200);
        QCOMPARE(closed.count(), 0); // a visible main window keeps the program
        main->close();
        QVERIFY(main); // closing only hides it
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 2500);
        QTRY_VERIFY(!main);
    }
};

} // namespace

std::unique_ptr<QObject> makeSplashTest() { return std::make_unique<SplashTest>(); }

#include "SplashTest.moc"
