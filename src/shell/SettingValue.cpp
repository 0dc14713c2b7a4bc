#include "SettingValue.h"

#include "AppError.h"

namespace ovra::shell {

int SettingValue::toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        // the user reads the Chinese sentence; the original text stays below it
        throw AppError(QStringLiteral("数值“%1”不是有效的整数。\n'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace ovra::shell
