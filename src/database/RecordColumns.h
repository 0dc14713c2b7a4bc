#pragma once
#include "ColumnInfo.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace ovra::db {

// The columns of an open record set by position and by name, and the rules
// set on them by name (required, read only), which hold for later opens too.
class RecordColumns {
public:
    void take(std::vector<ColumnInfo> columns, std::vector<int> keys);
    void clear();

    int count() const { return int(m_columns.size()); }
    const ColumnInfo &at(int index) const { return m_columns.at(size_t(index)); }
    const std::vector<ColumnInfo> &all() const { return m_columns; }
    const std::vector<int> &keys() const { return m_keys; }

    int indexOf(const QString &name) const; // -1 when absent
    int require(const QString &name) const; // fails with "Field '<name>' not found"
    void check(int column) const;           // fails when out of range
    QStringList names() const;

    void setRequired(const QString &column, bool required);
    void setReadOnly(const QString &column);
    const QStringList &requiredNames() const { return m_requiredNames; }
    const QStringList &readOnlyNames() const { return m_readOnlyNames; }

private:
    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_index;
    std::vector<int> m_keys;
    QStringList m_requiredNames;
    QStringList m_readOnlyNames;
};

} // namespace ovra::db
