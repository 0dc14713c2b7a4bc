/*
 * Cuts a document number down to its core and counts the undeleted rows that hold it, with the ID
 * and the number bound as parameters.
 */
#include "NumberInUse.h"

#include "Connection.h"

namespace ovra::candidates {

QString NumberInUse::trimmed(const QString &number)
{
    int begin = 0;
    int end = int(number.size());
    // Code units up to 0x20 go, tabs and line breaks included; blanks inside stay, and a number of
    // blanks alone gives an empty string.
    while (begin < end && number.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && number.at(end - 1).unicode() <= 0x20)
        --end;
    return number.mid(begin, end - begin);
}

bool NumberInUse::taken(db::Connection &connection, const QString &number, qlonglong self)
{
    // candidate IDs start at 1: a new candidate (self 0) is compared with every row
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 是否删除='否' AND ID<>:ID AND 证件号码=:N"),
                       {{QStringLiteral("ID"), self}, {QStringLiteral("N"), trimmed(number)}})
               .toInt() >= 1;
}

} // namespace ovra::candidates
