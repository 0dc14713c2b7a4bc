#pragma once
#include <QList>
#include <QVariant>

#include <vector>

namespace ovra::db {

// One row of a record set in memory, with what is needed to write it back.
struct StoredRow {
    enum Status { Unchanged, Modified, Inserted, Deleted };
    QList<QVariant> values;
    QList<QVariant> original; // as read or last saved; set once the row changes
    std::vector<bool> unloaded; // long values not read yet; empty when all are
    quint64 id = 0;
    Status status = Unchanged;
    bool logged = false;

    bool isUnloaded(int column) const { return !unloaded.empty() && unloaded[size_t(column)]; }
    // the values the database holds for this row: where its key is found
    const QList<QVariant> &stored() const { return original.isEmpty() ? values : original; }
};

} // namespace ovra::db
