/*
 * Keeps the registered windows in one process-wide list of guarded pointers; a destroyed window's
 * entry reads null.
 */
#include "MainWindowList.h"

namespace ovra::shell {

QList<QPointer<QWidget>> &MainWindowList::windows()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void MainWindowList::RegisterMainWindow(QWidget *window) { windows().append(window); }

} // namespace ovra::shell
