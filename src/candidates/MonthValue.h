#pragma once
#include "HalfWidth.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace ovra::candidates {

// Month fields hold "2001.3" (year, point, month without a leading zero) or
// "至今" for an open end.
struct MonthValue {
    static QString untilNow() { return QStringLiteral("至今"); }
    static QString make(int year, int month) { return QStringLiteral("%1.%2").arg(year).arg(month); }
    // the year text a picker opens on for a stored value
    static QString pickerYear(const QString &stored)
    {
        if (!stored.isEmpty() && stored != untilNow() && stored.size() > 4)
            return stored.left(4);
        return QStringLiteral("2000");
    }
    // A typed month in the stored form: 2001.3, 2001.03, 2001-3, 200103 and
    // 2001年3月 all give 2001.3; "至今" only where an open end is offered.
    static std::optional<QString> parse(const QString &typed, bool untilNowAllowed)
    {
        const QString text = db::HalfWidth::of(typed.trimmed()); // digits and points from a Chinese input method
        if (text == untilNow())
            return untilNowAllowed ? std::optional<QString>(text) : std::nullopt;
        static const QRegularExpression month(QStringLiteral("^(\\d{4})\\s*(?:[./\\-。年]\\s*)?(\\d{1,2})\\s*月?$"));
        const QRegularExpressionMatch m = month.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        const int year = m.captured(1).toInt();
        const int number = m.captured(2).toInt();
        if (year < 1900 || year > QDate::currentDate().year() + 10 || number < 1 || number > 12)
            return std::nullopt;
        return make(year, number);
    }
    static QString typingRefusal(bool untilNowAllowed)
    {
        return untilNowAllowed ? QStringLiteral("年月不正确：请输入如 2001.3、2001.03 或 200103 的年月，或“至今”")
                               : QStringLiteral("年月不正确：请输入如 2001.3、2001.03 或 200103 的年月");
    }
};

} // namespace ovra::candidates
