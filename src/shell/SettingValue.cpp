#include "SettingValue.h"

#include "AppError.h"

namespace ovra::shell {

int SettingValue::toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace ovra::shell
