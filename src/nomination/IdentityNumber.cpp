/*
 * Checks an identity number in two stages: birthDate() settles the form and the date, then
 * verify() compares the last character of the 18-character form with the weighted sum of the
 * others.
 */
#include "IdentityNumber.h"

#include "FixedDate.h"

namespace ovra::nomination {

namespace {

bool digits(const QString &text, qsizetype from, qsizetype count)
{
    if (text.size() < from + count)
        return false;
    for (qsizetype i = from; i < from + count; ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QChar IdentityNumber::checkCharacter(const QString &number)
{
    if (!digits(number, 0, 17))
        return {};
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (number.at(i).unicode() - '0') * weights[i];
    // The remainder picks the character: a sum of 189 leaves 2, which gives X.
    return QLatin1Char("10X98765432"[sum % 11]);
}

QDate IdentityNumber::birthDate(const QString &number)
{
    if (number.size() == 18 && digits(number, 0, 17) && (digits(number, 17, 1) || number.at(17).toUpper() == QLatin1Char('X')))
        return FixedDate::compactDay(QStringView(number).mid(6, 8));
    // The short form's year gets the century 19, so 800229 is read as 19800229.
    if (number.size() == 15 && digits(number, 0, 15))
        return FixedDate::compactDay(QString(QStringLiteral("19") + number.mid(6, 6)));
    return {};
}

IdentityNumber::Verdict IdentityNumber::verify(const QString &number)
{
    // A valid date also proves the length is 15 or 18, which at(17) below relies on.
    if (!birthDate(number).isValid())
        return Verdict::Malformed;
    if (number.size() == 15)
        return Verdict::Valid;
    const QChar last = number.at(17).toUpper();
    return last == checkCharacter(number) ? Verdict::Valid : Verdict::WrongCheckDigit;
}

} // namespace ovra::nomination
