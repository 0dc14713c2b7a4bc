/*
 * Reads fixed-position digit fields without a general date parser. Each public reader checks
 * length and separators first, so indexing stays in range, then takes its fields through number(),
 * whose -1 marks a non-digit.
 */
#include "FixedDate.h"

namespace ovra::nomination {

namespace {

// the number written by `count` ASCII digits from `from`; -1 when they are not all digits
int number(QStringView text, qsizetype from, qsizetype count)
{
    if (text.size() < from + count)
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QDate day(int year, int month, int day)
{
    // QDate accepts negative years, so a -1 from number() must be stopped here or it could pass as
    // a date.
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day); // invalid when the calendar has no such day
}

} // namespace

QDate FixedDate::isoDay(QStringView text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    return day(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
}

QDate FixedDate::compactDay(QStringView text)
{
    if (text.size() != 8)
        return {};
    return day(number(text, 0, 4), number(text, 4, 2), number(text, 6, 2));
}

std::optional<int> FixedDate::month(QStringView text)
{
    if (text.size() < 6 || text.size() > 7 || text[4] != u'.')
        return std::nullopt;
    const int year = number(text, 0, 4);
    const int month = number(text, 5, text.size() - 5);
    if (year < 0 || month < 1 || month > 12)
        return std::nullopt;
    // Year times 100 plus month keeps values in calendar order: 2001.12 gives 200112, below 200201
    // for 2002.1.
    return year * 100 + month;
}

} // namespace ovra::nomination
