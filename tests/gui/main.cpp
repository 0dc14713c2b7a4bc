// The GUI tests of the shell and the pages, one QtTest class per subject.
#include "ChineseEnvironment.h"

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
    int failures = 0;
    for (auto &test : makeGuiTests())
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
