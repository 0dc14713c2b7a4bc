#pragma once
#include "StoredRow.h"

#include <vector>

namespace ovra::db {

// The rows of a cached record set with posted, unsaved changes, in the order
// they were first changed: the order they are written in.
class ChangeLog {
public:
    void add(StoredRow *row);
    void forget(StoredRow *row);
    bool empty() const { return m_rows.empty(); }
    int size() const { return int(m_rows.size()); }
    const std::vector<StoredRow *> &rows() const { return m_rows; }

    // The changes are in the database now: every row becomes unchanged.
    // Returns the removed rows, for the owner to drop.
    std::vector<StoredRow *> markSaved();
    // Drops the changes: changed rows take their old values back. Returns the
    // inserted rows, for the owner to drop.
    std::vector<StoredRow *> revert();
    void clear();

private:
    std::vector<StoredRow *> m_rows;
};

} // namespace ovra::db
