#pragma once
#include <QDate>
#include <QString>

namespace ovra::nomination {

// A citizen identity number (公民身份号码): 18 characters, six of the
// address, eight of the birth date, three of the sequence and a check
// character (ISO 7064 MOD 11-2; X stands for 10), or the older 15 digits
// with a two-digit year and no check character.
class IdentityNumber {
public:
    enum class Verdict {
        Valid,
        Malformed,       // neither form, or a birth date that no calendar has
        WrongCheckDigit, // 18 characters, the last not the one the others give
    };

    static Verdict verify(const QString &number);
    // the check character the first 17 digits give; a null QChar when they are not 17 digits
    static QChar checkCharacter(const QString &number);
    // the birth date the number carries; invalid for a malformed number
    static QDate birthDate(const QString &number);
};

} // namespace ovra::nomination
