#pragma once
#include <QString>

namespace ovra::shell {

// Conversions of setting texts; a text that is no number is an error with
// the standard conversion message, as callers of the settings expect.
class SettingValue {
public:
    static int toInteger(const QString &text);
};

} // namespace ovra::shell
