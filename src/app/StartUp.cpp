#include "StartUp.h"

#include "BackgroundIntegrityCheck.h"
#include "ChineseEnvironment.h"
#include "InputGuard.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "Dialogs.h"
#include "InstallationConfig.h"
#include "MainWindowList.h"
#include "PageCatalog.h"
#include "PageRegistry.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include "TGlobalData.h"
#include "TPopUpMonthEdit.h"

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

    auto splash = std::make_unique<shell::TFormSplash>();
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
        data.open(path, shell::InstallationConfig::current().databasePassword());
    } catch (const std::exception &e) {
        // Without its database nothing in the program can work: say why, in
        // front of the splash that is still up, and end.
        const auto *engine = dynamic_cast<const db::DbError *>(&e);
        const QString text = engine ? db::EngineErrorText::withExplanation(engine->code(), engine->message(), path)
                                    : QString::fromUtf8(e.what());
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

    // The database's quick check goes on beside the work (nothing is written
    // before its verdict); a damaged file is told as at opening, and the program ends.
    QTimer verdict;
    QObject::connect(&verdict, &QTimer::timeout, &app, [&] {
        if (data.integrityCheck() && !data.integrityCheck()->finished())
            return;
        verdict.stop();
        const QString damage = data.takeIntegrityVerdict();
        if (damage.isEmpty())
            return;
        widgets::Dialogs::error(damage, QApplication::activeWindow());
        app.exit(1);
    });
    verdict.start(50);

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
