/*
 * Joins a read-only or typed text box and an arrow button into a field with a drop-down panel.
 * Typing only marks the text as pending; flush() parses and writes it when editing finishes or
 * before the drop-down opens. The panel's content is borrowed: showPopup() moves it into the popup
 * frame, and returnContent() releases it when the popup hides or the field is destroyed.
 */
#include "DBPopupEdit.h"

#include "Dialogs.h"
#include "FieldLink.h"
#include "NullRule.h"
#include "PopupPlacement.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovra::widgets {

// Set on the popup frame, so owning() can climb from a widget inside the drop-down to its field.
static const char *const kOwnerProperty = "ovraPopupOwner";

DBPopupEdit::DBPopupEdit(QWidget *parent)
    : QWidget(parent), DataEditor(this, [this](const QVariant &v) { showValue(v); })
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->setProperty(kOwnerProperty, QVariant::fromValue<QObject *>(this));
    new QVBoxLayout(m_popup);
    m_popup->layout()->setContentsMargins(2, 2, 2, 2);
    connect(m_button, &QToolButton::clicked, this, &DBPopupEdit::showPopup);
    m_popup->installEventFilter(this);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::editingFinished, this, &DBPopupEdit::flush);
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        // Only the first keystroke saves the flag. Later ones would save the true set below, and a
        // refused text could not restore the earlier state.
        if (!m_typed)
            m_modifiedBefore = fieldLink()->editModified();
        m_typed = true;
        fieldLink()->setEditModified(true);
    });
}

void DBPopupEdit::showValue(const QVariant &value)
{
    m_typed = false;
    m_edit->setText(db::NullRule::isNull(value) ? QString() : value.toString());
}

void DBPopupEdit::setTextParser(Parser parser, const QString &refusal)
{
    m_parser = std::move(parser);
    m_refusal = refusal;
    // An empty parser makes the box read-only again.
    m_edit->setReadOnly(!m_parser);
}

bool DBPopupEdit::flush()
{
    if (!m_typed || showing() || !m_parser)
        return true;
    // Cleared before the write and the message, so an editingFinished raised meanwhile finds
    // nothing to flush.
    m_typed = false;
    const QString typed = m_edit->text().trimmed();
    // Without a data set the accepted text simply stays in the box. With one, text of blanks only
    // is written as null.
    const bool bound = fieldLink()->dataSet() != nullptr;
    if (typed.isEmpty())
        return bound ? writeUser(QVariant()) : true;
    if (const std::optional<QString> value = m_parser(typed)) {
        m_edit->setText(*value);
        return bound ? writeUser(*value) : true;
    }
    // refused: the box shows the stored value again before the message takes the focus
    FieldLink *link = fieldLink();
    link->redisplay();
    link->setEditModified(m_modifiedBefore);
    Dialogs::warning(m_refusal, this);
    return false;
}

// Runs before QWidget's destructor deletes the popup together with its children.
DBPopupEdit::~DBPopupEdit() { returnContent(); }

// The content is only lent: it must outlive this field and its drop-down.
void DBPopupEdit::returnContent()
{
    // The content is shared, so another field may have taken it since; it is released only if it
    // still sits in this popup.
    if (m_content && m_content->parentWidget() == m_popup) {
        m_popup->layout()->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
    }
}

bool DBPopupEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup && event->type() == QEvent::Hide)
        returnContent();
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
        // Alt+F4 is left alone, as it commonly closes the window.
        if ((key->key() == Qt::Key_F4 && !(key->modifiers() & Qt::AltModifier)) || altDown) {
            showPopup();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString DBPopupEdit::text() const { return m_edit->text(); }

void DBPopupEdit::showPopup()
{
    if (!flush()) // what was typed first, so the drop-down opens on it
        return;
    // Called before m_content is tested, so the callback may still set or prepare the content.
    if (m_onPopup)
        m_onPopup(this);
    if (m_content) {
        // setParent() hides the widget, hence the show() below.
        m_content->setParent(m_popup);
        m_popup->layout()->addWidget(m_content);
        m_content->show();
    }
    PopupPlacement::show(m_popup, this);
    if (m_content) // the keyboard goes on inside the drop-down
        m_content->setFocus(Qt::PopupFocusReason);
}

void DBPopupEdit::closePopup() { m_popup->hide(); }

bool DBPopupEdit::popupVisible() const { return m_popup->isVisible(); }

DBPopupEdit *DBPopupEdit::owning(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (QObject *owner = w->property(kOwnerProperty).value<QObject *>())
            return qobject_cast<DBPopupEdit *>(owner);
    return nullptr;
}

void DBPopupEdit::setValue(const QString &value)
{
    // A chosen value replaces pending typing. If the column refuses it, the box keeps its text.
    m_typed = false;
    if (fieldLink()->dataSet() && !writeUser(value))
        return;
    m_edit->setText(value);
    fieldLink()->setEditModified(true);
}

} // namespace ovra::widgets
