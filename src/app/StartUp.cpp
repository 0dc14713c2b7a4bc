#include "StartUp.h"

#include "ChineseEnvironment.h"
#include "InputGuard.h"
#include "Dialogs.h"
#include "DatabasePasswordPrompt.h"
#include "DbError.h"
#include "KeyCheck.h"
#include "LocalDatabaseKey.h"
#include "MainWindowList.h"
#include "PageCatalog.h"
#include "PageRegistry.h"
#include "TFormMain.h"
#include "PledgePrint.h"
#include "TFormSplash.h"
#include "TGlobalData.h"
#include "TPopUpMonthEdit.h"
#include "ExceptionText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace ovra::app {

namespace {

// OVRA_STARTUP_PROBE=1: report the start-up milestones on stdout and end, for
// the start-up benchmark.
void probe(const char *milestone)
{
    if (qEnvironmentVariableIsSet("OVRA_STARTUP_PROBE")) {
        std::printf("%s\n", milestone);
        std::fflush(stdout);
    }
}

} // namespace

int StartUp::run(int argc, char **argv, const QString &database)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the splash decides when the program ends
    widgets::ChineseEnvironment::install(app);
    widgets::InputGuard::install(app);
    const QString title = shell::TGlobalData::applicationTitle();
    widgets::Dialogs::setTitle(title);

    auto splash = std::make_unique<shell::TFormSplash>(printing::PledgePrint::printer());
    splash->show();
    candidates::TPopUpMonthEdit monthPicker; // one for the whole run
    splash->repaint();
    QApplication::processEvents();
    probe("splash");

    shell::TGlobalData data;
    QString path = database;
    try {
        if (path.isEmpty())
            path = shell::TGlobalData::defaultDatabasePath();
        try {
            data.open(path, shell::LocalDatabaseKey::current());
        } catch (const db::DbError &e) {
            // a database with a password of its own: asked for before the pledge
            if (!db::KeyCheck::wrongKey(e.code(), path))
                throw;
            splash->splashTimer().stop();
            if (!shell::DatabasePasswordPrompt::unlock(path, splash.get()))
                return 1;
            splash->splashTimer().start();
            data.open(path, shell::LocalDatabaseKey::current());
        }
    } catch (const std::exception &) {
        // Without its database nothing in the program can work: say why, in
        // front of the splash that is still up, and end.
        const QString text = db::ExceptionText::current(path);
        splash->splashTimer().stop(); // the picture stays behind the box
        widgets::Dialogs::error(text, splash.get());
        return 1;
    }
    probe("ready");
    if (qEnvironmentVariableIsSet("OVRA_STARTUP_PROBE"))
        return 0;

    PageCatalog::registerAll();
    PageCatalog::registerEditorTabs();
    auto *main = new shell::TFormMain;
    QObject::connect(main, &shell::TFormMain::applicationEndRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(main, &shell::TFormMain::splashRequested, splash.get(), [s = splash.get()] {
        s->showPledge();
        s->show();
        s->raise();
    });
    QObject::connect(splash.get(), &shell::TFormSplash::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    const int result = app.exec();
    // windows released during the last events go now, before the data they use
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &w : shell::MainWindowList::windows())
        delete w.data();
    shell::MainWindowList::windows().clear();
    shell::PageRegistry::clear();
    return result;
}

} // namespace ovra::app
