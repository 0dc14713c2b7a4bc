/*
 * Fills, merges back and empties the edited copy of a row, keeping one read flag per column.
 */
#include "EditBuffer.h"

namespace ovra::db {

void EditBuffer::begin(const StoredRow &row)
{
    m_values = row.values;
    m_loaded.assign(size_t(row.values.size()), true);
    // Columns past the end of `unloaded` count as read: four values with flags {false, true} leave
    // just column 1 unread.
    for (size_t i = 0; i < row.unloaded.size(); ++i)
        m_loaded[i] = !row.unloaded[i];
}

void EditBuffer::clear()
{
    m_values.clear();
    m_loaded.clear();
}

void EditBuffer::load(int column, const QVariant &value)
{
    m_values[column] = value;
    m_loaded[size_t(column)] = true;
}

void EditBuffer::copyTo(StoredRow &row) const
{
    for (int i = 0; i < int(m_values.size()); ++i)
        if (loaded(i))
            row.values[i] = m_values[i];
}

} // namespace ovra::db
