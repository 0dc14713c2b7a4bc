#pragma once
#include <QString>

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
};

} // namespace ovra::candidates
