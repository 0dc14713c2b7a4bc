#include "InputGuard.h"

#include "LengthSign.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QValidator>
#include <QWheelEvent>

namespace ovra::widgets {

namespace {

const char *const kGuarded = "ovraInputGuarded";

// Rewrites instead of refusing: whatever way the text came in (paste, drop,
// middle click) it arrives as one line. A password box drops the breaks at
// its ends instead: a line copied whole carries one, and a blank in its place
// would make another password.
class SingleLineValidator : public QValidator {
public:
    SingleLineValidator(bool secret, QObject *parent) : QValidator(parent), m_secret(secret) {}
    State validate(QString &input, int &pos) const override
    {
        const QString cleaned = clean(input);
        if (cleaned.size() != input.size() || cleaned != input) {
            pos = qBound(0, int(clean(input.left(pos)).size()), int(cleaned.size()));
            input = cleaned;
        }
        return Acceptable;
    }

private:
    QString clean(const QString &text) const { return m_secret ? InputGuard::secretLine(text) : InputGuard::singleLine(text); }
    bool m_secret;
};

// The drop-down or spin box a wheel turn over `widget` would change, if any.
QWidget *wheelEditor(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            return w;
    return nullptr;
}

} // namespace

void InputGuard::install(QApplication &app)
{
    static InputGuard *guard = nullptr;
    if (guard)
        return;
    guard = new InputGuard(&app);
    app.installEventFilter(guard);
}

QString InputGuard::singleLine(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\t\\v\\f\\x{2028}\\x{2029}\\x{85}]+"));
    if (!text.contains(breaks))
        return text;
    QString copy = text;
    return copy.replace(breaks, QStringLiteral(" "));
}

QString InputGuard::secretLine(const QString &text)
{
    static const QRegularExpression ends(QStringLiteral("^[\\r\\n\\x{2028}\\x{2029}\\x{85}]+|[\\r\\n\\x{2028}\\x{2029}\\x{85}]+$"));
    QString copy = text;
    return singleLine(copy.remove(ends));
}

bool InputGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (watched->isWidgetType())
            polish(static_cast<QWidget *>(watched));
        break;
    case QEvent::Wheel:
        if (watched->isWidgetType())
            return divertWheel(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
        break;
    case QEvent::KeyPress:
        if (watched->isWidgetType())
            return pressButton(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        break;
    default:
        break;
    }
    return false;
}

void InputGuard::polish(QWidget *widget)
{
    if (widget->property(kGuarded).toBool())
        return;
    widget->setProperty(kGuarded, true);
    if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)) {
        // a wheel turn must not take the focus, let alone change the value
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(widget);
    if (!edit)
        return;
    if (!edit->validator() && edit->inputMask().isEmpty()) {
        static SingleLineValidator *validator = new SingleLineValidator(false, qApp);
        static SingleLineValidator *secret = new SingleLineValidator(true, qApp);
        edit->setValidator(edit->echoMode() == QLineEdit::Normal ? validator : secret);
    }
    connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        const int limit = edit->maxLength();
        if (limit < 32767 && edit->text().size() >= limit)
            LengthSign::show(edit, limit);
    });
}

// A drop-down changes only through its open list and a spin box only while it
// has the focus; otherwise the turn goes to the scroll areas around it.
bool InputGuard::divertWheel(QWidget *widget, QWheelEvent *event)
{
    QWidget *editor = wheelEditor(widget);
    if (!editor || editor->window()->windowType() == Qt::Popup) // inside an open drop-down
        return false;
    if (qobject_cast<QAbstractSpinBox *>(editor) && editor->hasFocus())
        return false;
    const bool across = qAbs(event->angleDelta().x()) > qAbs(event->angleDelta().y());
    for (QWidget *w = editor->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w);
        if (!area)
            continue;
        QScrollBar *bar = across ? area->horizontalScrollBar() : area->verticalScrollBar();
        if (bar && bar->maximum() > bar->minimum()) {
            event->ignore();
            QCoreApplication::sendEvent(bar, event);
            if (event->isAccepted())
                break;
        }
        if (w->isWindow())
            break;
    }
    event->accept();
    return true;
}

// Space presses a focused button (a tab of a sheet too); Enter does as well,
// as in every other program.
// A dialog's default buttons already take Enter themselves.
bool InputGuard::pressButton(QWidget *widget, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || event->isAutoRepeat())
        return false;
    auto *button = qobject_cast<QAbstractButton *>(widget);
    auto *push = qobject_cast<QPushButton *>(widget);
    if (!(push || qobject_cast<QToolButton *>(widget)) || (push && push->autoDefault()) || !button->isEnabled() ||
        !button->hasFocus())
        return false;
    button->click();
    return true;
}

} // namespace ovra::widgets
