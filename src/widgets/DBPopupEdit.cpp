/*
 * Lends a shared widget to a popup frame while the frame is open. showPopup runs the callback,
 * moves the content into the frame and places it; when the frame hides, for whatever reason, the
 * event filter has returnContent take the widget out again. A choice comes back through setValue,
 * and owning leads from a widget inside the open panel to its field.
 */
#include "DBPopupEdit.h"

#include "FieldLink.h"
#include "NullRule.h"
#include "PopupPlacement.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovra::widgets {

static const char *const kOwnerProperty = "ovraPopupOwner";

DBPopupEdit::DBPopupEdit(QWidget *parent)
    : QWidget(parent), DataEditor(this, [this](const QVariant &v) {
          m_edit->setText(db::NullRule::isNull(v) ? QString() : v.toString());
      })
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
}

// Has to run before the base destructor deletes the popup with the children still in it.
DBPopupEdit::~DBPopupEdit() { returnContent(); }

// The content is only lent: it must outlive this field and its drop-down.
void DBPopupEdit::returnContent()
{
    // Another field may have borrowed the content since; then it stays there.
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
    return QWidget::eventFilter(watched, event);
}

QString DBPopupEdit::text() const { return m_edit->text(); }

void DBPopupEdit::showPopup()
{
    // Runs first, so the callback can still set or change the content.
    if (m_onPopup)
        m_onPopup(this);
    if (m_content) {
        m_content->setParent(m_popup);
        m_popup->layout()->addWidget(m_content);
        // setParent hides a widget, so it has to be shown again explicitly.
        m_content->show();
    }
    PopupPlacement::show(m_popup, this);
}

void DBPopupEdit::closePopup() { m_popup->hide(); }

bool DBPopupEdit::popupVisible() const { return m_popup->isVisible(); }

DBPopupEdit *DBPopupEdit::owning(QWidget *widget)
{
    // The property sits on the popup frame, so the walk from a button in the lent content reaches
    // it through the parents.
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (QObject *owner = w->property(kOwnerProperty).value<QObject *>())
            return qobject_cast<DBPopupEdit *>(owner);
    return nullptr;
}

void DBPopupEdit::setValue(const QString &value)
{
    // A failed write leaves text and flag untouched; without a data set nothing is written, but
    // the value is still shown.
    if (fieldLink()->dataSet() && !writeUser(value))
        return;
    m_edit->setText(value);
    fieldLink()->setEditModified(true);
}

} // namespace ovra::widgets
