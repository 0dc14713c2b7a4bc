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
};

} // namespace ovra::management
