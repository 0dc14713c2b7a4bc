/*
 * Checks a vote count by its text: with limit 7, " 7 " passes, while "8", "-1" and "3.5" fail.
 */
#include "VoteRange.h"

namespace ovra::management {

bool VoteRange::accepts(const QVariant &votes, int limit)
{
    if (votes.isNull())
        return true;
    bool ok = false;
    const qlonglong v = votes.toString().trimmed().toLongLong(&ok);
    return ok && v >= 0 && v <= limit;
}

QString VoteRange::refusal(int limit) { return QStringLiteral("提名得票数应在 0-%1 之间，请重新输入。").arg(limit); }

} // namespace ovra::management
