#pragma once
#include "StoredRow.h"

#include <functional>
#include <memory>
#include <vector>

namespace ovra::db {

// Every row of a record set (removed ones too until saved) and the rows
// shown, in order. Views read the shown rows by index.
class RowStore {
public:
    using Visible = std::function<bool(const StoredRow &)>;

    // A row id not given before by this store; ids keep counting across a swap.
    quint64 newId() { return m_nextId++; }
    StoredRow *add(std::unique_ptr<StoredRow> row, const StoredRow *before = nullptr);
    void drop(const StoredRow *row);
    void clear();
    void swap(RowStore &other) noexcept;

    // Shows the rows `visible` keeps (all when empty), ordered by the integer
    // column `sortColumn` when it is not -1.
    void rebuildView(const Visible &visible, int sortColumn);

    int count() const { return int(m_view.size()); }
    bool empty() const { return m_view.empty(); }
    StoredRow *at(int index) const { return m_view[size_t(index)]; }
    StoredRow *find(int index) const { return index >= 0 && index < count() ? at(index) : nullptr; }
    int indexOf(const StoredRow *row) const;
    const std::vector<std::unique_ptr<StoredRow>> &rows() const { return m_rows; }

private:
    std::vector<std::unique_ptr<StoredRow>> m_rows;
    std::vector<StoredRow *> m_view;
    quint64 m_nextId = 1;
};

} // namespace ovra::db
