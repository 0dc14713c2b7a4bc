/*
 * Rewords a refusal by replacing two English phrases wherever they occur in it.
 */
#include "PostErrorText.h"

namespace ovra::db {

QString PostErrorText::userWords(QString message)
{
    return message.replace(QStringLiteral("Field"), QStringLiteral("请检查字段"))
        .replace(QStringLiteral("must have a value"), QStringLiteral("是否填写完整"));
}

} // namespace ovra::db
