#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "PageRegistry.h"
#include "TFormMain.h"
#include "TFormSplash.h"

#include <QDialog>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Opens every registered page, the setup dialog, the splash and the pledge
// on the fixture database and keeps a screenshot of each in build/screens.
class PageTourTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageOpensWithoutAnError()
    {
        test::GuiEnvironment env;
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
            test::GuiEnvironment::saveScreenshot(&main, info.ID);
        }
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
