/*
 * Owns the rows in one list and keeps a second list of bare pointers to those shown. Adding a row
 * changes only the first, so a new row has no index until rebuildView runs. Dropping or clearing
 * takes pointers out of the view before the rows are freed.
 */
#include "RowStore.h"

#include <algorithm>

namespace ovra::db {

StoredRow *RowStore::add(std::unique_ptr<StoredRow> row, const StoredRow *before)
{
    StoredRow *raw = row.get();
    // A null `before`, or one that is not in the store, leaves the iterator at the end, so the row
    // is appended.
    auto it = before ? std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.get() == before; })
                     : m_rows.end();
    m_rows.insert(it, std::move(row));
    return raw;
}

void RowStore::drop(const StoredRow *row)
{
    m_view.erase(std::remove(m_view.begin(), m_view.end(), row), m_view.end());
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.get() == row; });
    if (it != m_rows.end())
        m_rows.erase(it);
}

void RowStore::clear()
{
    m_view.clear();
    m_rows.clear();
}

void RowStore::swap(RowStore &other) noexcept
{
    m_rows.swap(other.m_rows);
    m_view.swap(other.m_view);
}

void RowStore::rebuildView(const Visible &visible, int sortColumn)
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (const auto &row : m_rows)
        if (row->status != StoredRow::Deleted && (!visible || visible(*row)))
            m_view.push_back(row.get());
    if (sortColumn < 0)
        return;
    std::stable_sort(m_view.begin(), m_view.end(), [sortColumn](const StoredRow *a, const StoredRow *b) {
        // rows without a number yet (a new row) stay after the numbered ones
        const QVariant &x = a->values[sortColumn];
        const QVariant &y = b->values[sortColumn];
        // Two nulls compare as equal, which the sort's strict ordering needs: 3, null, 1, null
        // becomes 1, 3, null, null.
        if (x.isNull() || y.isNull())
            return !x.isNull() && y.isNull();
        return x.toLongLong() < y.toLongLong();
    });
}

int RowStore::indexOf(const StoredRow *row) const
{
    auto it = std::find(m_view.begin(), m_view.end(), row);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

} // namespace ovra::db
