/*
 * Takes pasted and dropped content as plain text with uniform line ends and holds it to the
 * maximum length, with LengthSign telling of a cut. insertFromMimeData trims only what comes in,
 * cutToMaxLength the whole text.
 */
#include "PlainTextEdit.h"

#include "LengthSign.h"

#include <QMimeData>
#include <QTextCursor>

namespace ovra::widgets {

PlainTextEdit::PlainTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true); // a form is left by Tab; Enter makes the lines
}

bool PlainTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !isReadOnly() && source && source->hasText();
}

void PlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText())
        return;
    QString text = source->text();
    if (text.isEmpty())
        return;
    // The pair goes first; otherwise its "\r" would turn into a second line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (m_maxLength > 0) {
        QTextCursor cursor = textCursor();
        // The selection is about to be replaced and does not count: with a limit of 10, 8
        // characters and 3 selected, 5 are kept and 5 may come in.
        const int kept = int(toPlainText().size()) - (cursor.selectionEnd() - cursor.selectionStart());
        const int room = qMax(0, m_maxLength - kept);
        if (text.size() > room) {
            text.truncate(room);
            LengthSign::show(this, m_maxLength);
        }
        if (text.isEmpty())
            return;
    }
    insertPlainText(text);
    ensureCursorVisible();
}

bool PlainTextEdit::cutToMaxLength()
{
    if (m_maxLength <= 0)
        return false;
    const QString text = toPlainText();
    if (text.size() <= m_maxLength)
        return false;
    // Keeps textChanged from going out for the cut itself.
    const QSignalBlocker block(this);
    setPlainText(text.left(m_maxLength));
    moveCursor(QTextCursor::End);
    LengthSign::show(this, m_maxLength);
    return true;
}

} // namespace ovra::widgets
