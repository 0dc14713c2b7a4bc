/*
 * Searches a document's raw bytes for the template's instruction sentence in two encodings.
 */
#include "TemplateInstruction.h"

namespace ovra::nomination {

QString TemplateInstruction::text() { return QStringLiteral("填写时请删除本段说明"); }

QByteArray TemplateInstruction::utf16le()
{
    QByteArray out;
    // Low byte first: 填, U+586B, becomes 6B 58.
    for (const QChar c : text())
        out.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    return out;
}

QByteArray TemplateInstruction::utf8() { return text().toUtf8(); }

bool TemplateInstruction::foundIn(QByteArrayView document)
{
    // Both patterns are built once, on the first call, and reused for later documents.
    static const QByteArray wide = utf16le();
    static const QByteArray narrow = utf8();
    return document.indexOf(wide) >= 0 || document.indexOf(narrow) >= 0;
}

} // namespace ovra::nomination
