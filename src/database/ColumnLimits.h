#pragma once
#include <QHash>
#include <QString>

namespace ovra::db {

class Connection;

// The longest text each column of a table takes, as the table's own CHECK
// constraints say (`CHECK(length(<column>) <= n)`): the one place editors,
// grids and messages take a column's limit from. Columns without a limit
// are absent.
class ColumnLimits {
public:
    using Map = QHash<QString, int>; // column name → characters

    // from the statement that created the table
    static Map parse(const QString &createStatement);
    // from the table as it is in the database; empty for a table it lacks
    static Map of(Connection &connection, const QString &table);
    // the limit of `column` in `limits` regardless of ASCII case; 0 when none
    static int find(const Map &limits, const QString &column);
};

} // namespace ovra::db
