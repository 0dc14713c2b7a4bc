#pragma once
#include <QString>

namespace ovra::db {

// Digits, letters and signs typed in the full-width forms of a Chinese input
// method (１５, －３), and the ideographic blank, in their ASCII forms.
struct HalfWidth {
    static QString of(QString text)
    {
        for (QChar &c : text) {
            const char16_t u = c.unicode();
            if (u >= 0xFF01 && u <= 0xFF5E)
                c = QChar(char16_t(u - 0xFEE0));
            else if (u == 0x3000)
                c = QLatin1Char(' ');
        }
        return text;
    }
};

} // namespace ovra::db
