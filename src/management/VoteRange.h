#pragma once
#include <QString>
#include <QVariant>

namespace ovra::management {

// A candidate's vote count lies between 0 and the number of voters of the
// candidate's group (0 when that number is not set).
class VoteRange {
public:
    static int limitOf(const QVariant &voters) { return voters.isNull() ? 0 : voters.toInt(); }
    // true for no count at all, or a count within the range
    static bool accepts(const QVariant &votes, int limit);
    static QString refusal(int limit);
    // a whole number in decimal, blanks around it allowed
    static bool isNumber(const QString &text);
    // what a count may look like while it is typed: empty, "-", digits
    static bool mayBecomeNumber(const QString &text);
    static QString noNumber(const QString &text, int limit);
};

} // namespace ovra::management
