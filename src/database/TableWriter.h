#pragma once
#include "ColumnInfo.h"
#include "StoredRow.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ovra::db {

class Connection;

// Writes the rows of a record set to its update table by key, over the
// connection's cached prepared statements, and reads back what the
// database made of an inserted row.
class TableWriter {
public:
    TableWriter(Connection &connection, QString table, const std::vector<ColumnInfo> &columns,
                std::vector<int> keyColumns, int keyNames, bool engineKeys);

    // Inserts `values`; null columns take the table's default. Returns the
    // row as stored (defaults, the engine's key) over `values`.
    QList<QVariant> insert(const QList<QVariant> &values);
    void update(const StoredRow &row, const QList<QVariant> &values);
    void remove(const StoredRow &row);

    // One long value of a stored row.
    QVariant readLong(const StoredRow &row, int column);
    // A long column of every row of `sql` (the set's own statement), by key.
    std::vector<std::pair<QString, QVariant>> readLongColumn(const QString &sql, const QVariantMap &params, int column);
    QString keyText(const QList<QVariant> &values) const;

private:
    void checkKeys() const;
    QString keyCondition() const;
    void bindKeys(class Statement &statement, const StoredRow &row, int first) const;

    Connection &m_connection;
    QString m_table;
    const std::vector<ColumnInfo> &m_columns;
    std::vector<int> m_keyColumns;
    int m_keyNames;
    bool m_engineKeys;
};

} // namespace ovra::db
