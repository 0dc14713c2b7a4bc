#include "DBMemo.h"

#include "FieldLink.h"

#include <QTextCursor>

namespace ovra::widgets {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(this, [this](const QVariant &v) {
          m_showing = true;
          setPlainText(v.isNull() ? QString() : v.toString());
          m_showing = false;
      }))
{
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::userChanged);
}

void DBMemo::bind(DataSource *source, const QString &field) { m_link->bind(source, field); }

void DBMemo::userChanged()
{
    if (m_showing || isReadOnly())
        return;
    QString text = toPlainText();
    if (m_maxLength > 0 && text.size() > m_maxLength) {
        text.truncate(m_maxLength);
        m_showing = true;
        setPlainText(text);
        moveCursor(QTextCursor::End);
        m_showing = false;
    }
    m_link->write(text.isEmpty() ? QVariant() : QVariant(text));
}

} // namespace ovra::widgets
