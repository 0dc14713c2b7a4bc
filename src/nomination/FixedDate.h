#pragma once
#include <QDate>
#include <QStringView>

#include <optional>

namespace ovra::nomination {

// Dates and months in the fixed forms the database keeps them in, read digit
// by digit: a check of many records reads thousands of them.
class FixedDate {
public:
    // "yyyy-MM-dd" at the start of the text (a stored "yyyy-MM-dd HH:mm:ss");
    // invalid for anything else or a day no calendar has
    static QDate isoDay(QStringView text);
    // exactly "yyyyMMdd"
    static QDate compactDay(QStringView text);
    // a month value "2001.3" (or "2001.03") as 200103; none for "至今",
    // a month out of 1..12, empty or other text
    static std::optional<int> month(QStringView text);
};

} // namespace ovra::nomination
