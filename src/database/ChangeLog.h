#pragma once
#include "StoredRow.h"

#include <utility>
#include <vector>

namespace ovra::db {

class TableWriter;

// The rows of a cached record set with posted, unsaved changes, in the order
// they were first changed: the order they are written in.
class ChangeLog {
public:
    void add(StoredRow *row);
    void forget(StoredRow *row);
    bool empty() const { return m_rows.empty(); }
    int size() const { return int(m_rows.size()); }
    const std::vector<StoredRow *> &rows() const { return m_rows; }

    // Each change as an INSERT, UPDATE or DELETE by key, in order. Returns
    // the inserted rows with the values the database stored (keys it gave),
    // to take over once the save commits.
    using Inserted = std::vector<std::pair<StoredRow *, QList<QVariant>>>;
    Inserted write(TableWriter &writer) const;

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
