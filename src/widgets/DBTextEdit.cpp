/*
 * Text the user types passes through the optional filter and on to writeUser(); column values come
 * back through the show callback with signals blocked.
 */
#include "DBTextEdit.h"

#include "NullRule.h"

namespace ovra::widgets {

DBTextEdit::DBTextEdit(QWidget *parent)
    : QLineEdit(parent), DataEditor(this, [this](const QVariant &v) {
          const QSignalBlocker block(this);
          setText(db::NullRule::isNull(v) ? QString() : v.toString());
      })
{
    connect(this, &QLineEdit::textEdited, this, &DBTextEdit::userEdited);
}

QString DBTextEdit::displayText() const { return text(); }

void DBTextEdit::userEdited(const QString &typed)
{
    QString text = typed;
    if (m_filter) {
        text = m_filter(typed);
        if (text != typed) {
            // The cursor goes back by the number of characters removed: with a blank typed at the
            // end of "ab", it moves from 3 to 2.
            const int cursor = cursorPosition() - int(typed.size() - text.size());
            const QSignalBlocker block(this);
            setText(text);
            setCursorPosition(qMax(0, cursor));
        }
    }
    writeUser(db::NullRule::fromEditorText(text));
}

} // namespace ovra::widgets
