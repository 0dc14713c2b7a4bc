/*
 * Looks up single settings by key on the connection it is given, and derives from two of them
 * whether that database keeps a committee.
 */
#include "LocalSettings.h"

#include "Connection.h"
#include "NullRule.h"
#include "NominatingChannel.h"

namespace ovra::exchange {

QString LocalSettings::read(db::Connection &connection, const QString &key)
{
    const QVariant v = connection.scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = :K"),
                                         {{QStringLiteral("K"), key}});
    // Values that NullRule takes for null come back as a null QString, so callers compare plain
    // text.
    return db::NullRule::isNull(v) ? QString() : v.toString();
}

bool LocalSettings::keepsCommittee(db::Connection &connection)
{
    return read(connection, QStringLiteral("遴选部门类别ID")) !=
               nomination::NominatingChannel::text(nomination::NominatingChannel::Academicians) &&
           read(connection, QStringLiteral("是否提名单位")) != QLatin1String("1");
}

} // namespace ovra::exchange
