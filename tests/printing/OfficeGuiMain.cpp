#include "OfficeGuiMain.h"

#include "ChineseEnvironment.h"
#include "InputGuard.h"
#include "FileUtilities.h"
#include "OfficeSession.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace ovra::test {

int runOfficeGuiTest(int argc, char **argv, const std::function<std::unique_ptr<QObject>()> &make)
{
    // the work folder lives in a scratch documents folder; the office never shows windows
    QTemporaryDir config, documents;
    QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
    if (!dirs.open(QIODevice::WriteOnly))
        return 2;
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents.path()) + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("OVRA_OFFICE_HEADLESS", "1");

    // As the program has it once it starts an office: a write to an office
    // that has ended fails instead of ending us. Set before QtTest's crash
    // handler, which would otherwise take the signal and stop the test.
    signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    widgets::ChineseEnvironment::install(app);
    widgets::InputGuard::install(app);
    if (!shell::FileUtilities::GetDocumentFolder().startsWith(documents.path()))
        return 2;
    int failures = 0;
    {
        const std::unique_ptr<QObject> test = make();
        failures = QTest::qExec(test.get(), argc, argv);
    }
    office::OfficeSession::shutdownShared();
    return failures == 0 ? 0 : 1;
}

} // namespace ovra::test
