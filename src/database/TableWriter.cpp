/*
 * Builds the INSERT, UPDATE, DELETE and SELECT text for one table from its column list and runs
 * it, mostly through statements the connection caches by their text. Writes first check that the
 * key is complete, then collect the columns concerned, bind values in the order the text names
 * them, and step to the end. An existing row is found by the key values last known to be in the
 * database, and a write that touches no row throws. Long values can be read singly by key or for a
 * whole set, matched to rows by a joined key text.
 */
#include "TableWriter.h"

#include "Connection.h"
#include "DbError.h"
#include "LookupKey.h"
#include "NullRule.h"
#include "Statement.h"

namespace ovra::db {

namespace {
// A cached statement goes back to the cache reset, also after a failure, so
// that it holds no lock and no half-finished step.
struct ResetAfterUse {
    // Declared after the cached statement is fetched and before anything is bound, so that a
    // throwing bind or step still resets it.
    Statement &statement;
    ~ResetAfterUse() { statement.reset(); }
};
} // namespace

// The column list is kept by reference, not copied, so the caller's vector must outlive the writer
// and keep its order: the key columns are indexes into it.
TableWriter::TableWriter(Connection &connection, QString table, const std::vector<ColumnInfo> &columns,
                         std::vector<int> keyColumns, int keyNames, bool engineKeys)
    : m_connection(connection), m_table(std::move(table)), m_columns(columns), m_keyColumns(std::move(keyColumns)),
      m_keyNames(keyNames), m_engineKeys(engineKeys)
{
}

// Two key names with only one key column present would give a condition on half the key, which
// could match several rows. So the counts must agree and at least one key must exist.
void TableWriter::checkKeys() const
{
    if (m_keyColumns.empty() || int(m_keyColumns.size()) != m_keyNames)
        throw DbError(
            QStringLiteral("Insufficient key column information for updating or refreshing: %1").arg(m_table));
}

// IS instead of = lets a NULL key value match a NULL in the table. Each key column yields one
// placeholder, in the order bindKeys() fills them.
QString TableWriter::keyCondition() const
{
    QStringList parts;
    for (int k : m_keyColumns)
        parts << Connection::quoteIdentifier(m_columns[size_t(k)].origin) + QStringLiteral(" IS ?");
    return parts.join(QStringLiteral(" AND "));
}

// Parameters count from 1. An update that sets three columns uses 1 to 3 for them and passes 4 as
// `first`.
void TableWriter::bindKeys(Statement &statement, const StoredRow &row, int first) const
{
    // The stored values, not the edited ones: a row whose key was changed in memory is still under
    // its old key in the table.
    const QList<QVariant> &stored = row.stored();
    for (size_t k = 0; k < m_keyColumns.size(); ++k)
        statement.bind(first + int(k), stored[m_keyColumns[k]]);
}

// Statements here change one row each, so OR FAIL loses nothing: a failing
// row changes nothing and the caller's savepoint undoes the rest. It spares
// the engine a statement journal, an encrypted page copy for every row.

QList<QVariant> TableWriter::insert(const QList<QVariant> &values)
{
    checkKeys();
    const QString table = Connection::quoteIdentifier(m_table);
    QStringList names, holders;
    std::vector<int> written;
    QStringList stored;
    std::vector<int> readBack;
    // Two pairs of lists grow in step: names with written for the INSERT, stored with readBack for
    // the SELECT afterwards. A column left out of the INSERT is still read back.
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const ColumnInfo &c = m_columns[size_t(i)];
        if (!c.updatable)
            continue;
        stored << Connection::quoteIdentifier(c.origin);
        readBack.push_back(i);
        if (NullRule::isNull(values[i]) || (m_engineKeys && c.key))
            continue; // left to the table's default or the engine
        names << Connection::quoteIdentifier(c.origin);
        holders << QStringLiteral("?");
        written.push_back(i);
    }
    {
        // SQL allows no empty column list, so a row with nothing to write needs the DEFAULT VALUES
        // form.
        Statement &insert = m_connection.cached(
            names.isEmpty() ? QStringLiteral("INSERT OR FAIL INTO %1 DEFAULT VALUES").arg(table)
                            : QStringLiteral("INSERT OR FAIL INTO %1 (%2) VALUES (%3)")
                                  .arg(table, names.join(QLatin1Char(',')), holders.join(QLatin1Char(','))));
        ResetAfterUse done{insert};
        for (size_t n = 0; n < written.size(); ++n)
            insert.bind(int(n) + 1, values[written[n]]);
        while (insert.step()) {
        }
    }
    // memory shows what the database holds: defaults and the engine's key
    QList<QVariant> result = values;
    Statement &read = m_connection.cached(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                              .arg(stored.join(QLatin1Char(',')), table));
    ResetAfterUse done{read};
    // The last insert id is the new row's rowid, so no other insert may run on this connection in
    // between.
    read.bind(1, m_connection.lastInsertId());
    if (read.step())
        for (size_t n = 0; n < readBack.size(); ++n)
            result[readBack[n]] = read.value(int(n));
    return result;
}

void TableWriter::update(const StoredRow &row, const QList<QVariant> &values)
{
    checkKeys();
    const QList<QVariant> &before = row.stored();
    QStringList sets;
    std::vector<int> changed;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const ColumnInfo &c = m_columns[size_t(i)];
        // a long value never read was never changed either
        if (!c.updatable || row.isUnloaded(i))
            continue;
        // Unchanged means both null, or same type and equal. The type test matters because an
        // integer 1 and a real 1.0 compare equal as QVariants, yet are stored differently.
        if (NullRule::isNull(before[i]) == NullRule::isNull(values[i]) &&
            (NullRule::isNull(values[i]) || (before[i].typeId() == values[i].typeId() && before[i] == values[i])))
            continue;
        sets << Connection::quoteIdentifier(c.origin) + QStringLiteral(" = ?");
        changed.push_back(i);
    }
    // An UPDATE with an empty SET list is not valid SQL.
    if (sets.isEmpty())
        return;
    Statement &update = m_connection.cached(QStringLiteral("UPDATE OR FAIL %1 SET %2 WHERE %3")
                                                .arg(Connection::quoteIdentifier(m_table),
                                                     sets.join(QLatin1Char(',')), keyCondition()));
    ResetAfterUse done{update};
    for (size_t n = 0; n < changed.size(); ++n)
        update.bind(int(n) + 1, values[changed[n]]);
    // The key placeholders follow those of the SET list in the text, so their numbers start after
    // the last changed column.
    bindKeys(update, row, int(changed.size()) + 1);
    while (update.step()) {
    }
    // No changed row means the key matched nothing, for instance because the row was deleted or
    // its key altered elsewhere.
    if (m_connection.changes() == 0)
        throw DbError(QStringLiteral("Row cannot be located for updating. Some values may have been changed since "
                                     "it was last read."));
}

void TableWriter::remove(const StoredRow &row)
{
    checkKeys();
    Statement &remove = m_connection.cached(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(Connection::quoteIdentifier(m_table), keyCondition()));
    ResetAfterUse done{remove};
    bindKeys(remove, row, 1);
    while (remove.step()) {
    }
    if (m_connection.changes() == 0)
        throw DbError(QStringLiteral("Row cannot be located for updating. Some values may have been changed since "
                                     "it was last read."));
}

// Returns an invalid QVariant when the key finds no row; unlike update() and remove() it does not
// throw.
QVariant TableWriter::readLong(const StoredRow &row, int column)
{
    Statement &read = m_connection.cached(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                              .arg(Connection::quoteIdentifier(m_columns[size_t(column)].origin),
                                                   Connection::quoteIdentifier(m_table), keyCondition()));
    ResetAfterUse done{read};
    bindKeys(read, row, 1);
    return read.step() ? read.value(0) : QVariant();
}

// The separator after each part keeps the parts "a", "bc" apart from "ab", "c". readLongColumn()
// must build its keys the same way, or its values find no row.
QString TableWriter::keyText(const QList<QVariant> &values) const
{
    QString text;
    for (int k : m_keyColumns)
        text += LookupKey::of(values[k]) + QLatin1Char('\x1f');
    return text;
}

// The set's own statement becomes a subquery, so columns are addressed by their name in its
// result, not by their origin in the table. The key columns come first and the long value last, at
// index `keys`.
std::vector<std::pair<QString, QVariant>> TableWriter::readLongColumn(const QString &sql, const QVariantMap &params,
                                                                      int column)
{
    QStringList selected;
    for (int k : m_keyColumns)
        selected << Connection::quoteIdentifier(m_columns[size_t(k)].name);
    selected << Connection::quoteIdentifier(m_columns[size_t(column)].name);
    Statement read(m_connection,
                   QStringLiteral("SELECT %1 FROM (%2)").arg(selected.join(QLatin1Char(',')), sql));
    read.bindAll(params);
    std::vector<std::pair<QString, QVariant>> values;
    const int keys = int(m_keyColumns.size());
    while (read.step()) {
        QString key;
        for (int k = 0; k < keys; ++k)
            key += LookupKey::of(read.value(k)) + QLatin1Char('\x1f');
        values.emplace_back(key, read.value(keys));
    }
    return values;
}

} // namespace ovra::db
