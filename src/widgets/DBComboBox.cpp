#include "DBComboBox.h"

#include "NullRule.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QLineEdit>

namespace ovra::widgets {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent), DataEditor(this, [this](const QVariant &v) { show(v); })
{
    connect(this, &QComboBox::activated, this,
            [this](int index) { writeUser(db::NullRule::fromEditorText(itemText(index))); });
    // the width comes from the layout, not from the longest entry of the list
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    // a new or changed list must not change what the box shows for its column
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), signal, this, [this] { redisplay(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { redisplay(); });
}

void DBComboBox::show(const QVariant &value)
{
    const QSignalBlocker block(this);
    const QString text = db::NullRule::isNull(value) ? QString() : value.toString();
    setCurrentIndex(findText(text));
    if (isEditable())
        setEditText(text);
}

// The line edit of a free-text box appears when the box becomes editable;
// it is looked for again whenever it may be about to take typing.
void DBComboBox::followTyping()
{
    if (QLineEdit *edit = lineEdit()) {
        connect(edit, &QLineEdit::textEdited, this, &DBComboBox::typed, Qt::UniqueConnection);
        if (m_maxLength > 0 && edit->maxLength() > m_maxLength)
            edit->setMaxLength(m_maxLength);
    }
}

void DBComboBox::applyMaxLength(int length)
{
    m_maxLength = length;
    followTyping();
}

void DBComboBox::bind(DataSource *source, const QString &field)
{
    followTyping();
    DataEditor::bind(source, field);
}

void DBComboBox::childEvent(QChildEvent *event)
{
    QComboBox::childEvent(event);
    if (event->type() == QEvent::ChildPolished)
        followTyping();
}

void DBComboBox::showEvent(QShowEvent *event)
{
    followTyping();
    QComboBox::showEvent(event);
}

void DBComboBox::focusInEvent(QFocusEvent *event)
{
    followTyping();
    QComboBox::focusInEvent(event);
}

void DBComboBox::typed(const QString &text) { writeUser(db::NullRule::fromEditorText(text)); }

QString DBComboBox::displayText() const { return currentText(); }

void DBComboBox::showPopup()
{
    m_open = true;
    QComboBox::showPopup();
}

// Qt also calls this when the box is hidden or released: only a drop-down
// that was open reports closing.
void DBComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_open)
        return;
    m_open = false;
    emit closeUp();
}

} // namespace ovra::widgets
