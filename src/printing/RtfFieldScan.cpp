/*
 * Searches the raw RTF for linked objects and for field instructions that reach outside, and
 * returns the first finding as a message. Each instruction is put together as plain text before
 * FieldInstruction judges it, since formatting may split it over several groups.
 */
#include "RtfFieldScan.h"

#include "FieldInstruction.h"

#include <QRegularExpression>

namespace ovra::printing {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The text of the group that follows `from`: control words left out, the
// text of inner groups joined in (the reader joins them into one instruction).
QString groupText(const QByteArray &rtf, qsizetype from)
{
    QByteArray text;
    int depth = 0;
    for (qsizetype i = from; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // At depth 0 this brace closes the group that holds the instruction itself. In
            // "{\fldinst {\b INCLUDE}TEXT}" the first "}" only brings the depth from 1 to 0, the
            // second ends the text, and "INCLUDETEXT" comes out joined.
            if (depth-- == 0)
                break;
        } else if (c == '\\' && i + 1 < rtf.size()) {
            const char next = rtf.at(i + 1);
            if (isLetter(next)) {
                i += 1;
                while (i + 1 < rtf.size() && isLetter(rtf.at(i + 1)))
                    ++i;
                while (i + 1 < rtf.size() && (rtf.at(i + 1) == '-' || (rtf.at(i + 1) >= '0' && rtf.at(i + 1) <= '9')))
                    ++i;
                // One space after a control word belongs to the word and is not text.
                if (i + 1 < rtf.size() && rtf.at(i + 1) == ' ')
                    ++i;
            } else if (next == '\'' && i + 3 < rtf.size()) {
                // Two hex digits stand for one character: \'41 adds "A".
                text += char(rtf.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                text += next;
                ++i;
            }
        } else if (c != '\r' && c != '\n') {
            text += c;
        }
    }
    return QString::fromLatin1(text);
}

} // namespace

QString RtfFieldScan::problem(const QByteArray &rtf)
{
    // The lookahead keeps a longer control word that merely begins this way from matching.
    static const QRegularExpression link(QStringLiteral("\\\\obj(autlink|link)(?![a-z])"));
    if (link.match(QString::fromLatin1(rtf)).hasMatch())
        return QStringLiteral("含有链接到外部文件的对象");
    for (qsizetype at = rtf.indexOf("\\fldinst"); at >= 0; at = rtf.indexOf("\\fldinst", at + 1)) {
        const QString instruction = groupText(rtf, at + 8);
        if (FieldInstruction::reachesOutside(instruction))
            return QStringLiteral("含有引用外部文件或网址的域（%1）").arg(instruction.simplified().left(60));
    }
    return {};
}

} // namespace ovra::printing
