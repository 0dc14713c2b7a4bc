/*
 * Reads column length limits out of a table's own CREATE TABLE text: of fetches the statement from
 * sqlite_master, parse collects the matching CHECK constraints, and find looks up one column. A
 * constraint written in another form gives no entry.
 */
#include "ColumnLimits.h"

#include "Connection.h"

#include <QRegularExpression>

namespace ovra::db {

ColumnLimits::Map ColumnLimits::parse(const QString &createStatement)
{
    // length("<column>") <= n, the name quoted or bare
    static const QRegularExpression check(
        QStringLiteral("CHECK\\s*\\(\\s*length\\s*\\(\\s*(?:\"((?:[^\"]|\"\")+)\"|\\[([^\\]]+)\\]|`([^`]+)`|([^\\s)]+))\\s*\\)"
                       "\\s*<=\\s*(\\d+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    Map limits;
    for (auto it = check.globalMatch(createStatement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString name;
        // The groups stand for the four ways to write the name: double quotes, brackets, backticks
        // or bare. Only one captures, so the first non-empty one is it.
        for (int group = 1; group <= 4 && name.isEmpty(); ++group)
            name = m.captured(group);
        name.replace(QLatin1String("\"\""), QLatin1String("\""));
        // CHECK(length("姓名") <= 50) stores 姓名 with 50; a second check on the same name replaces
        // the first.
        limits.insert(name, m.captured(5).toInt());
    }
    return limits;
}

ColumnLimits::Map ColumnLimits::of(Connection &connection, const QString &table)
{
    const QVariant sql = connection.scalar(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE"),
        {{QStringLiteral("t"), table}});
    return sql.isNull() ? Map() : parse(sql.toString());
}

int ColumnLimits::find(const Map &limits, const QString &column)
{
    // The exact hash lookup comes first; the full scan runs only when the spelling differs or
    // there is no limit.
    if (const auto it = limits.constFind(column); it != limits.constEnd())
        return *it;
    for (auto it = limits.constBegin(); it != limits.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return *it;
    return 0;
}

} // namespace ovra::db
