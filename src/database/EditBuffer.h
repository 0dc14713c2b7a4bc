#pragma once
#include "StoredRow.h"

#include <QList>
#include <QVariant>

#include <vector>

namespace ovra::db {

// The values of the row in editing, written into the row when it is posted.
// Long values not read yet stay unread until used: post() leaves those alone.
class EditBuffer {
public:
    // Starts from `row`: its values, its long values marked unread.
    void begin(const StoredRow &row);
    void clear();

    const QList<QVariant> &values() const { return m_values; }
    const QVariant &value(int column) const { return m_values[column]; }
    void setValue(int column, const QVariant &value) { m_values[column] = value; }
    bool loaded(int column) const { return m_loaded[size_t(column)]; }
    void load(int column, const QVariant &value);
    // Copies the read values into `row`, leaving the unread ones as they are.
    void copyTo(StoredRow &row) const;

private:
    QList<QVariant> m_values;
    std::vector<bool> m_loaded;
};

} // namespace ovra::db
