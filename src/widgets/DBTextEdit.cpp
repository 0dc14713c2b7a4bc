#include "DBTextEdit.h"

#include "FieldLink.h"

namespace ovra::widgets {

DBTextEdit::DBTextEdit(QWidget *parent)
    : QLineEdit(parent), m_link(new FieldLink(this, [this](const QVariant &v) {
          const QSignalBlocker block(this);
          setText(v.isNull() ? QString() : v.toString());
      }))
{
    connect(this, &QLineEdit::textEdited, this, &DBTextEdit::userEdited);
}

void DBTextEdit::bind(DataSource *source, const QString &field) { m_link->bind(source, field); }

QString DBTextEdit::displayText() const { return text(); }

void DBTextEdit::userEdited(const QString &typed)
{
    QString text = typed;
    if (m_filter) {
        text = m_filter(typed);
        if (text != typed) {
            const int cursor = cursorPosition() - int(typed.size() - text.size());
            const QSignalBlocker block(this);
            setText(text);
            setCursorPosition(qMax(0, cursor));
        }
    }
    m_link->write(text.isEmpty() ? QVariant() : QVariant(text));
}

} // namespace ovra::widgets
