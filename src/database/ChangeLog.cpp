/*
 * Holds pointers to rows owned elsewhere and lets each row's status decide what is written or
 * undone. write() leaves the log as it is, so a save that was rolled back can be repeated;
 * markSaved() or revert() settles the rows and empties the log.
 */
#include "ChangeLog.h"

#include "TableWriter.h"

#include <algorithm>

namespace ovra::db {

void ChangeLog::add(StoredRow *row)
{
    // A row edited again keeps its first place and is written once, with its latest values.
    if (row->logged)
        return;
    row->logged = true;
    m_rows.push_back(row);
}

ChangeLog::Inserted ChangeLog::write(TableWriter &writer) const
{
    Inserted inserted;
    for (StoredRow *row : m_rows) {
        switch (row->status) {
        case StoredRow::Inserted:
            inserted.emplace_back(row, writer.insert(row->values));
            break;
        case StoredRow::Modified:
            writer.update(*row, row->values);
            break;
        case StoredRow::Deleted:
            writer.remove(*row);
            break;
        case StoredRow::Unchanged:
            break;
        }
    }
    return inserted;
}

void ChangeLog::forget(StoredRow *row)
{
    row->logged = false;
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), row), m_rows.end());
}

std::vector<StoredRow *> ChangeLog::markSaved()
{
    std::vector<StoredRow *> removed;
    for (StoredRow *row : m_rows) {
        if (row->status == StoredRow::Deleted)
            removed.push_back(row);
        row->status = StoredRow::Unchanged;
        row->original.clear();
        row->logged = false;
    }
    m_rows.clear();
    return removed;
}

std::vector<StoredRow *> ChangeLog::revert()
{
    std::vector<StoredRow *> inserted;
    for (StoredRow *row : m_rows) {
        row->logged = false;
        if (row->status == StoredRow::Inserted) {
            inserted.push_back(row);
            continue;
        }
        // An empty original means no earlier values were kept, so the current ones stay.
        if (!row->original.isEmpty())
            row->values = row->original;
        row->original.clear();
        row->status = StoredRow::Unchanged;
    }
    m_rows.clear();
    return inserted;
}

void ChangeLog::clear()
{
    // A flag left set would make add() skip the row later. The rows must still exist here.
    for (StoredRow *row : m_rows)
        row->logged = false;
    m_rows.clear();
}

} // namespace ovra::db
