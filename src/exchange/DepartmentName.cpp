#include "DepartmentName.h"

#include "Connection.h"
#include "NullRule.h"

namespace ovra::exchange {

QString DepartmentName::of(db::Connection &local, const QString &id)
{
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("未设置遴选部门");
    bool number = false;
    const qlonglong key = trimmed.toLongLong(&number);
    if (number && local.tableExists(QStringLiteral("视图省市部委"))) {
        const QVariant name =
            local.scalar(QStringLiteral("SELECT 名称 FROM 视图省市部委 WHERE ID = :ID"), {{QStringLiteral("ID"), key}});
        if (!db::NullRule::isNull(name) && !name.toString().trimmed().isEmpty())
            return name.toString().trimmed();
    }
    return QStringLiteral("遴选部门ID %1").arg(trimmed);
}

} // namespace ovra::exchange
