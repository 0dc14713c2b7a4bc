#pragma once
#include <QObject>
#include <QString>

class QApplication;
class QKeyEvent;
class QWheelEvent;
class QWidget;

namespace ovra::widgets {

// What no keystroke or wheel turn may do, watched once for every widget of
// the program: a wheel turn over a drop-down or a spin box that is not being
// used scrolls the page instead of changing the value; line breaks and tabs
// pasted or dropped into a single-line box become one blank; a single-line
// box shows a sign when its maximum length cut what came in; Enter presses
// the focused push button.
class InputGuard : public QObject {
    Q_OBJECT
public:
    static void install(QApplication &app);
    // every run of line breaks and tabs as one blank
    static QString singleLine(const QString &text);
    // for a password box: the line breaks at both ends dropped, then singleLine
    static QString secretLine(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void polish(QWidget *widget);
    bool divertWheel(QWidget *widget, QWheelEvent *event);
    bool pressButton(QWidget *widget, QKeyEvent *event);
};

} // namespace ovra::widgets
