// The GUI tests of the shell and the pages, one QtTest class per subject.
#include "ChineseEnvironment.h"
#include "InputGuard.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

std::vector<std::unique_ptr<QObject>> makeGuiTests();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ovra::widgets::ChineseEnvironment::install(app);
    ovra::widgets::InputGuard::install(app);
    // OVRA_GUI_TEST=<class> runs one test class, with the usual QtTest arguments
    // OVRA_GUI_SKIP=<class> leaves one out (the monkey runs as a test of its own)
    const QByteArray only = qgetenv("OVRA_GUI_TEST");
    const QByteArray skip = qgetenv("OVRA_GUI_SKIP");
    int failures = 0;
    for (auto &test : makeGuiTests()) {
        const QByteArray name(test->metaObject()->className());
        if ((only.isEmpty() || name.endsWith(only)) && (skip.isEmpty() || !name.endsWith(skip)))
            failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
