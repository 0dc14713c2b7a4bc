/*
 * Keeps the columns of a record set with a hash from name to position for quick lookup. take fills
 * the columns, keys and hash together and clear empties them, while the name lists of the two
 * rules survive both. A rule set while its column is present also changes the column's flag at
 * once.
 */
#include "RecordColumns.h"

#include "DbError.h"

namespace ovra::db {

void RecordColumns::take(std::vector<ColumnInfo> columns, std::vector<int> keys)
{
    m_columns = std::move(columns);
    m_keys = std::move(keys);
    // QHash::insert overwrites, so filling from the back leaves the lowest position: with id,
    // name, id the entry for id ends at 0.
    m_index.clear();
    // the first of two equal names wins
    for (int i = count() - 1; i >= 0; --i)
        m_index.insert(m_columns[size_t(i)].name, i);
}

void RecordColumns::clear()
{
    m_columns.clear();
    m_index.clear();
    m_keys.clear();
}

int RecordColumns::indexOf(const QString &name) const
{
    auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return it.value();
    // An exact match has been preferred; otherwise the first name equal but for case is taken.
    for (int i = 0; i < count(); ++i)
        if (m_columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RecordColumns::require(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

void RecordColumns::check(int column) const
{
    if (column < 0 || column >= count())
        throw DbError(QStringLiteral("Column index out of range"));
}

QStringList RecordColumns::names() const
{
    QStringList names;
    for (const auto &c : m_columns)
        names << c.name;
    return names;
}

void RecordColumns::setReadOnly(const QString &column)
{
    m_readOnlyNames << column;
    const int i = indexOf(column);
    if (i >= 0)
        m_columns[size_t(i)].readOnly = true;
}

void RecordColumns::setRequired(const QString &column, bool required)
{
    m_requiredNames.removeAll(column);
    if (required)
        m_requiredNames << column;
    const int i = indexOf(column);
    if (i >= 0)
        m_columns[size_t(i)].required = required;
}

} // namespace ovra::db
