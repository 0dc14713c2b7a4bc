/*
 * Keeps the edit buffer apart from its row, so an edit can be dropped without touching the stored
 * values.
 */
#include "RecordCursor.h"

namespace ovra::db {

void RecordCursor::beginEdit(const StoredRow &row)
{
    m_buffer = row.values;
    m_loaded.assign(size_t(row.values.size()), true);
    // An empty unloaded list skips the loop, leaving the whole row marked as read.
    for (size_t i = 0; i < row.unloaded.size(); ++i)
        m_loaded[i] = !row.unloaded[i];
    modified = false;
}

void RecordCursor::endEdit()
{
    m_buffer.clear();
    m_loaded.clear();
    modified = false;
}

void RecordCursor::reset()
{
    endEdit();
    current = -1;
    bof = eof = true;
    state = DataSetState::Inactive;
    newRow = nullptr;
}

void RecordCursor::load(int column, const QVariant &value)
{
    m_buffer[column] = value;
    m_loaded[size_t(column)] = true;
}

} // namespace ovra::db
