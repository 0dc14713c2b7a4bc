#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

namespace ovra::shell {

// The main windows that exist; the splash watches it to end the program.
class MainWindowList {
public:
    static void RegisterMainWindow(QWidget *window);
    static QList<QPointer<QWidget>> &windows();
};

} // namespace ovra::shell
