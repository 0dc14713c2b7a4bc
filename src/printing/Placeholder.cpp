/*
 * Builds marks and recognises them with one shared expression.
 */
#include "Placeholder.h"

#include <QRegularExpression>

namespace ovra::printing {

QString Placeholder::of(const QString &group, const QString &field)
{
    return QStringLiteral("$%1$%2$").arg(group, field);
}

const QRegularExpression &Placeholder::pattern()
{
    static const QRegularExpression mark(QStringLiteral("\\$[^$\\s]{1,30}\\$[^$\\s]{1,30}\\$"));
    return mark;
}

bool Placeholder::is(const QString &text)
{
    // The first match must start at 0 and fill the text: "$a$b$" passes, "x$a$b$" does not.
    const auto match = pattern().match(text);
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == text.size();
}

} // namespace ovra::printing
