#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace ovra::db {

class CachedWrites;
class LookupIndex;
class RecordColumns;
class RecordSet;
class RowStore;
struct StoredRow;

// The values a record set does not read with its rows: long values, read by
// key when first used, and the display columns of lookups into other sets.
class DeferredValues {
public:
    struct Lookup {
        QString name;
        QString keyColumn;
        QPointer<RecordSet> list;
        QString listKey;
        QString listResult;
    };

    // `sql` and `params` are the set's own statement, read again for a column.
    DeferredValues(const RecordColumns &columns, const RowStore &store, CachedWrites &writes, const QString &sql,
                   const QVariantMap &params);
    ~DeferredValues();
    DeferredValues(const DeferredValues &) = delete;
    DeferredValues &operator=(const DeferredValues &) = delete;

    void addLookup(Lookup lookup) { m_definitions.push_back(std::move(lookup)); }
    QStringList lookupNames() const;
    void openLookups(); // one index per lookup, while the set is open
    void closeLookups();
    // The column holding the key of display column `column`; -1 when none.
    int lookupKey(int column) const;
    QVariant lookup(int column, const QVariant &key) const;

    // Reads long value `column` of `row` when it is not read yet.
    void loadLong(StoredRow &row, int column) const;
    // Reads long column `column` of every row at once, for a grid.
    void loadLongColumn(int column) const;

private:
    const RecordColumns &m_columns;
    const RowStore &m_store;
    CachedWrites &m_writes;
    const QString &m_sql;
    const QVariantMap &m_params;
    std::vector<Lookup> m_definitions;
    std::vector<std::unique_ptr<LookupIndex>> m_lookups;
};

} // namespace ovra::db
