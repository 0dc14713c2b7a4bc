/*
 * Writes the text to the column on each change that is neither a value being shown nor made while
 * the box is read-only.
 */
#include "DBMemo.h"

#include "NullRule.h"

#include <QTextCursor>

namespace ovra::widgets {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), DataEditor(this, [this](const QVariant &v) {
          setPlainText(db::NullRule::isNull(v) ? QString() : v.toString());
      })
{
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::userChanged);
}

void DBMemo::userChanged()
{
    if (showing() || isReadOnly())
        return;
    QString text = toPlainText();
    if (m_maxLength > 0 && text.size() > m_maxLength) {
        text.truncate(m_maxLength);
        // Unblocked, setPlainText would run this method again. It also puts the cursor at the
        // start, hence the move to the end. With a maximum of 5, abcdefg becomes abcde.
        const QSignalBlocker block(this);
        setPlainText(text);
        moveCursor(QTextCursor::End);
    }
    writeUser(db::NullRule::fromEditorText(text));
}

} // namespace ovra::widgets
