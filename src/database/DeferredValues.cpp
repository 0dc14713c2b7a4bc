/*
 * Fills in column values that are not held in the row from the start: lookup results, served by
 * indexes that exist between openLookups and closeLookups, and long values, read through the
 * writer on first use. A long value goes into the stored row itself and its unloaded mark is
 * cleared, so later calls skip it.
 */
#include "DeferredValues.h"

#include "CachedWrites.h"
#include "LookupIndex.h"
#include "RecordColumns.h"
#include "RecordSet.h"
#include "RowStore.h"
#include "TableWriter.h"

#include <QHash>

namespace ovra::db {

DeferredValues::DeferredValues(const RecordColumns &columns, const RowStore &store, CachedWrites &writes,
                               const QString &sql, const QVariantMap &params)
    : m_columns(columns), m_store(store), m_writes(writes), m_sql(sql), m_params(params)
{
}

DeferredValues::~DeferredValues() = default;

QStringList DeferredValues::lookupNames() const
{
    QStringList names;
    for (const Lookup &d : m_definitions)
        names << d.name;
    return names;
}

void DeferredValues::openLookups()
{
    m_lookups.clear();
    for (const Lookup &d : m_definitions)
        m_lookups.push_back(std::make_unique<LookupIndex>(d.list, d.listKey, d.listResult));
}

void DeferredValues::closeLookups() { m_lookups.clear(); }

// Gives -1 for a column without a lookup and also while the lookups are closed; lookup() has no
// such check, so ask here first.
int DeferredValues::lookupKey(int column) const
{
    const int lookup = m_columns.at(column).lookup;
    if (lookup < 0 || size_t(lookup) >= m_lookups.size())
        return -1;
    return m_columns.indexOf(m_definitions[size_t(lookup)].keyColumn);
}

QVariant DeferredValues::lookup(int column, const QVariant &key) const
{
    return m_lookups[size_t(m_columns.at(column).lookup)]->value(key);
}

void DeferredValues::loadLong(StoredRow &row, int column) const
{
    if (!row.isUnloaded(column))
        return;
    const QVariant v = m_writes.writer().readLong(row, column);
    row.values[column] = v;
    // The original gets the same value, so loading does not make the two differ. An empty original
    // has no slot to index.
    if (!row.original.isEmpty())
        row.original[column] = v;
    row.unloaded[size_t(column)] = false;
}

void DeferredValues::loadLongColumn(int column) const
{
    // a grid shows the column for many rows: one statement reads it for all
    TableWriter &writer = m_writes.writer();
    // Rows are matched by key text, not position; if a key text repeats, the last value read wins.
    QHash<QString, QVariant> byKey;
    for (auto &[key, value] : writer.readLongColumn(m_sql, m_params, column))
        byKey.insert(key, value);
    for (const auto &row : m_store.rows()) {
        if (!row->isUnloaded(column))
            continue;
        auto it = byKey.constFind(writer.keyText(row->stored()));
        if (it == byKey.constEnd())
            continue; // read on its own when used
        row->values[column] = it.value();
        if (!row->original.isEmpty())
            row->original[column] = it.value();
        row->unloaded[size_t(column)] = false;
    }
}

} // namespace ovra::db
