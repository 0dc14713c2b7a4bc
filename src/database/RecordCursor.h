#pragma once
#include "StoredRow.h"

#include <QList>
#include <QVariant>

#include <vector>

namespace ovra::db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Where a record set stands: the current row, the end tests, the state, and
// while editing the buffer that post() writes into the row.
class RecordCursor {
public:
    int current = -1;
    bool bof = true;
    bool eof = true;
    DataSetState state = DataSetState::Inactive;
    bool modified = false;
    StoredRow *newRow = nullptr; // the appended row while inserting

    bool editing() const { return state == DataSetState::Edit || state == DataSetState::Insert; }

    // Starts editing `row`: its values, its long values marked unread.
    void beginEdit(const StoredRow &row);
    void endEdit();
    void reset();

    const QList<QVariant> &buffer() const { return m_buffer; }
    const QVariant &value(int column) const { return m_buffer[column]; }
    void setValue(int column, const QVariant &value) { m_buffer[column] = value; }
    bool loaded(int column) const { return m_loaded[size_t(column)]; }
    void load(int column, const QVariant &value);

private:
    QList<QVariant> m_buffer;
    std::vector<bool> m_loaded;
};

} // namespace ovra::db
