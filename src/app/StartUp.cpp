#include "StartUp.h"

#include "BackupSettings.h"
#include "BackupStore.h"
#include "ChangeWatch.h"
#include "ChineseEnvironment.h"
#include "Connection.h"
#include "DamagedDatabaseOffer.h"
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
#include "TPageBackup.h"
#include "TPopUpMonthEdit.h"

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
        DamagedDatabaseOffer::open(data, path, shell::InstallationConfig::current().databasePassword(), splash.get());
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
    const QString password = shell::InstallationConfig::current().databasePassword();
    shell::BackupSettings::enableFor(data.connection().path(), password);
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
            shell::BackupSettings::current().storeFor(data.connection().path()).make(data.connection(), password, QStringLiteral("关闭程序"));
        } catch (const std::exception &e) {
            widgets::Dialogs::error(QStringLiteral("关闭程序时的备份没有完成：\n%1").arg(QString::fromUtf8(e.what())));
        }
    }
    return result;
}

} // namespace ovra::app
