#include "StartUp.h"

#include "BackgroundIntegrityCheck.h"
#include "BackupSettings.h"
#include "BackupStore.h"
#include "ChangeWatch.h"
#include "ChineseEnvironment.h"
#include "Connection.h"
#include "DamagedDatabaseOffer.h"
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
#include "TPageBackup.h"
#include "TPopUpMonthEdit.h"
#include "ExceptionText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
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
            DamagedDatabaseOffer::open(data, path, shell::LocalDatabaseKey::current(), splash.get());
        } catch (const db::DbError &e) {
            // a database with a password of its own: asked for before the pledge
            if (!db::KeyCheck::wrongKey(e.code(), path))
                throw;
            splash->splashTimer().stop();
            if (!shell::DatabasePasswordPrompt::unlock(path, splash.get()))
                return 1;
            splash->splashTimer().start();
            DamagedDatabaseOffer::open(data, path, shell::LocalDatabaseKey::current(), splash.get());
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
    shell::BackupSettings::enableFor(data.connection().path(), shell::LocalDatabaseKey::current());
    const db::ChangeWatch changes(data.connection());
    // after a restore the program starts again on the restored file
    bool restarting = false;
    management::TPageBackup::setReopen([&restarting] {
        restarting = QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        QCoreApplication::quit();
    });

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
    // before its verdict); a damaged file is told as at opening, the newest
    // sound backup is offered in its place, and the program ends (or starts
    // again on the restored file).
    QTimer verdict;
    QObject::connect(&verdict, &QTimer::timeout, &app, [&] {
        if (data.integrityCheck() && !data.integrityCheck()->finished())
            return;
        verdict.stop();
        const auto outcome = DamagedDatabaseOffer::afterCheck(data, shell::LocalDatabaseKey::current(), QApplication::activeWindow());
        if (outcome == DamagedDatabaseOffer::Verdict::Sound)
            return;
        if (outcome == DamagedDatabaseOffer::Verdict::Restored)
            restarting = QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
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
    management::TPageBackup::setReopen({});
    // what was changed in this run is kept in a dated backup (a restore made its own)
    if (changes.changed() && !restarting) {
        try {
            shell::BackupSettings::current().storeFor(data.connection().path()).make(data.connection(), shell::LocalDatabaseKey::current(), QStringLiteral("关闭程序"));
        } catch (const std::exception &) {
            widgets::Dialogs::error(QStringLiteral("关闭程序时的备份没有完成：\n%1").arg(db::ExceptionText::current()));
        }
    }
    return result;
}

} // namespace ovra::app
