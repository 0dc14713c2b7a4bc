#pragma once
#include <QObject>

#include <functional>
#include <memory>

namespace ovra::test {

// main() of a QtTest program that drives pages through the real office:
// a scratch documents folder as the work folder, a headless office ended at
// the close. `make` builds the test object once the application exists.
int runOfficeGuiTest(int argc, char **argv, const std::function<std::unique_ptr<QObject>()> &make);

} // namespace ovra::test
