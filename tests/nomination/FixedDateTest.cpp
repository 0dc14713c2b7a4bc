// Stored dates and month values read by hand: what they accept and refuse.
#include "FixedDate.h"

#include <gtest/gtest.h>

using namespace ovra::nomination;

TEST(FixedDate, StoredDaysAndMonthValues)
{
    struct Day {
        const char *text;
        QDate iso; // invalid when refused
    };
    const Day days[] = {
        {"2024-02-29 00:00:00", QDate(2024, 2, 29)},
        {"1980-01-01", QDate(1980, 1, 1)},
        {"2023-02-29", {}},   // no such day
        {"2001-13-01", {}},
        {"2001-1-05", {}},    // the form has two digits
        {"2001/01/05", {}},
        {"２００１-01-05", {}}, // full-width digits are no stored date
        {"2001-01-0", {}},
        {"", {}},
    };
    for (const Day &d : days) {
        SCOPED_TRACE(d.text);
        EXPECT_EQ(FixedDate::isoDay(QString::fromUtf8(d.text)), d.iso);
    }
    EXPECT_EQ(FixedDate::compactDay(u"19810229"), QDate());
    EXPECT_EQ(FixedDate::compactDay(u"19840229"), QDate(1984, 2, 29));
    EXPECT_EQ(FixedDate::compactDay(u"198402291"), QDate());

    struct Month {
        const char *text;
        std::optional<int> value;
    };
    const Month months[] = {
        {"2001.3", 200103}, {"2001.03", 200103}, {"2001.12", 200112}, {"2001.13", std::nullopt},
        {"2001.0", std::nullopt}, {"2001.", std::nullopt}, {"2001.123", std::nullopt}, {"至今", std::nullopt},
        {"01.3", std::nullopt}, {"2001-3", std::nullopt}, {"", std::nullopt},
    };
    for (const Month &m : months) {
        SCOPED_TRACE(m.text);
        EXPECT_EQ(FixedDate::month(QString::fromUtf8(m.text)), m.value);
    }
}
