/*
 * Computes a popup's place from plain rectangles in global coordinates; show supplies these from
 * the widgets and moves the popup.
 */
#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ovra::widgets {

QRect PopupPlacement::place(const QRect &editor, const QSize &popup, const QRect &screen)
{
    QPoint at(editor.left(), editor.bottom() + 1);
    // On screen rows 0 to 999, an editor on rows 900 to 919 and a popup 200 high give 920 + 200 >
    // 1000, so it flips to 700.
    if (at.y() + popup.height() > screen.bottom() + 1 && editor.top() - popup.height() >= screen.top())
        at.setY(editor.top() - popup.height());
    // qMax is applied last, so a popup larger than the screen keeps its left and top edges in
    // sight.
    at.setX(qMax(screen.left(), qMin(at.x(), screen.right() + 1 - popup.width())));
    at.setY(qMax(screen.top(), qMin(at.y(), screen.bottom() + 1 - popup.height())));
    return QRect(at, popup);
}

void PopupPlacement::show(QWidget *popup, QWidget *editor)
{
    const QRect global(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    QScreen *screen = QGuiApplication::screenAt(global.center());
    if (!screen)
        screen = editor->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(global.topLeft(), popup->size());
    popup->ensurePolished();
    popup->adjustSize();
    popup->move(place(global, popup->frameSize(), area).topLeft());
    popup->show();
    // a first showing may settle on another size: place it again
    popup->move(place(global, popup->frameSize(), area).topLeft());
}

} // namespace ovra::widgets
