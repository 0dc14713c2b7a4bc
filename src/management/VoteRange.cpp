/*
 * Judges stored or typed vote counts against a limit and words the refusals; no state is kept, and
 * both number checks trim the text and need all of it to parse.
 */
#include "VoteRange.h"

namespace ovra::management {

bool VoteRange::accepts(const QVariant &votes, int limit)
{
    if (votes.isNull())
        return true;
    bool ok = false;
    // With limit 300, " 300 " passes, while "301", "-1" and empty non-null text are refused.
    const qlonglong v = votes.toString().trimmed().toLongLong(&ok);
    return ok && v >= 0 && v <= limit;
}

bool VoteRange::isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

bool VoteRange::mayBecomeNumber(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("-") || isNumber(t);
}

QString VoteRange::noNumber(const QString &text, int limit)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("请填写提名得票数（0-%1 之间的整数）。").arg(limit);
    return QStringLiteral("“%1”不是有效的整数，提名得票数应在 0-%2 之间，请重新输入。").arg(text.trimmed()).arg(limit);
}

QString VoteRange::refusal(int limit) { return QStringLiteral("提名得票数应在 0-%1 之间，请重新输入。").arg(limit); }

} // namespace ovra::management
