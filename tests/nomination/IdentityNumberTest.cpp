// The identity-number rule on its own: check character and birth date.
#include "IdentityNumber.h"

#include <gtest/gtest.h>

using ovra::nomination::IdentityNumber;
using Verdict = IdentityNumber::Verdict;

TEST(IdentityNumber, CheckCharacterAndBirthDate)
{
    struct Case {
        const char *number;
        Verdict verdict;
        QDate born; // invalid when the number carries none
    };
    const Case cases[] = {
        {"11010519491231002X", Verdict::Valid, {1949, 12, 31}},
        {"11010519491231002x", Verdict::Valid, {1949, 12, 31}},           // the same number in lower case
        {"440524188001010014", Verdict::Valid, {1880, 1, 1}},
        {"110101197001010008", Verdict::Valid, {1970, 1, 1}},
        {"110101197001010001", Verdict::WrongCheckDigit, {1970, 1, 1}},  // one digit off: 8 expected
        {"110105194912310021", Verdict::WrongCheckDigit, {1949, 12, 31}}, // a digit where X belongs
        {"44052418800101001X", Verdict::WrongCheckDigit, {1880, 1, 1}},
        {"110101700101001", Verdict::Valid, {1970, 1, 1}},               // the older 15 digits, no check character
        {"110101199002301231", Verdict::Malformed, {}},                   // 30 February
        {"110101199013011231", Verdict::Malformed, {}},                   // month 13
        {"11010119900101123", Verdict::Malformed, {}},                    // 17 characters
        {"1101011990010112345", Verdict::Malformed, {}},                  // 19 characters
        {"11010119900101123Y", Verdict::Malformed, {}},
        {"1101011990O101123X", Verdict::Malformed, {}},                   // a letter O among the digits
        {"", Verdict::Malformed, {}},
    };
    for (const Case &c : cases) {
        const QString number = QString::fromLatin1(c.number);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(IdentityNumber::verify(number), c.verdict);
        EXPECT_EQ(IdentityNumber::birthDate(number), c.born);
    }
    EXPECT_EQ(IdentityNumber::checkCharacter(QStringLiteral("11010519491231002")), QLatin1Char('X'));
    EXPECT_EQ(IdentityNumber::checkCharacter(QStringLiteral("1101051949123100")), QChar()) << "16 digits give none";
}
