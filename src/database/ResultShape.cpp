/*
 * Works out what a statement yields by preparing it, and builds the statement that will read the
 * rows. Each column is first described on its own, then checked against the others, because
 * write-back and keys depend on whether a table column appears twice. Lookup columns are appended
 * after the statement's own. Last it picks the columns to read later, which needs the finished
 * keys, and wraps the statement so that these come back as NULL.
 */
#include "ResultShape.h"

#include "ColumnLimits.h"
#include "Connection.h"
#include "Statement.h"

#include <QHash>
#include <QSet>

namespace ovra::db {

ResultShape ResultShape::probe(Connection &connection, const QString &sql, const Wanted &wanted)
{
    std::vector<ColumnInfo> columns;
    bool uniqueNames = true;
    {
        // Prepared but not stepped: no row is read and no parameter needs a value.
        Statement probe(connection, sql);
        QSet<QString> tableColumns;
        if (!wanted.updateTable.isEmpty())
            for (const QString &c : connection.tableColumns(wanted.updateTable))
                tableColumns.insert(c.toLower());
        QSet<QString> names;
        QHash<QString, int> origins;
        for (int i = 0; i < probe.columnCount(); ++i) {
            ColumnInfo c;
            c.name = probe.columnName(i);
            c.declType = probe.columnDeclType(i);
            c.table = probe.columnTable(i);
            c.origin = probe.columnOrigin(i);
            c.kind = ColumnInfo::kindOf(c.declType);
            // Needs an update table, a column that comes from it and an origin among that table's
            // columns. An expression such as PRICE*2 has no origin and cannot be written back.
            c.updatable = !wanted.updateTable.isEmpty() && c.table.compare(wanted.updateTable, Qt::CaseInsensitive) == 0 &&
                          tableColumns.contains(c.origin.toLower());
            c.required = wanted.required.contains(c.name, Qt::CaseInsensitive);
            c.readOnly = wanted.readOnly.contains(c.name, Qt::CaseInsensitive);
            // A repeated result name would be ambiguous in the wrapping SELECT below, so it rules
            // out late reading for the whole set.
            if (names.contains(c.name.toLower()))
                uniqueNames = false;
            names.insert(c.name.toLower());
            if (c.updatable)
                ++origins[c.origin.toLower()];
            columns.push_back(c);
        }
        // a table column shown twice (a self-join, an alias) has no one place to go
        for (ColumnInfo &c : columns) {
            // With T joined to itself and NAME taken from both sides, the count for "name" is 2
            // and both columns lose their write-back.
            if (c.updatable && origins.value(c.origin.toLower()) > 1)
                c.updatable = false;
            // Set after the duplicate test, so a key column shown twice is no key at all.
            c.key = c.updatable && wanted.keyNames.contains(c.origin, Qt::CaseInsensitive);
        }
        // the limits of the tables the columns come from, for editors and grids
        QHash<QString, ColumnLimits::Map> limits;
        for (ColumnInfo &c : columns) {
            if (c.table.isEmpty() || c.origin.isEmpty() || c.kind != ColumnKind::Text)
                continue;
            // Limits are fetched once per table and reused for its other text columns.
            auto it = limits.find(c.table);
            if (it == limits.end())
                it = limits.insert(c.table, ColumnLimits::of(connection, c.table));
            c.maxLength = ColumnLimits::find(*it, c.origin);
        }
    }
    const int stored = int(columns.size());
    // With 4 stored columns, lookups 0 and 1 land at indexes 4 and 5.
    for (int i = 0; i < int(wanted.lookupNames.size()); ++i) {
        ColumnInfo c;
        c.name = wanted.lookupNames.at(i);
        c.kind = ColumnKind::Other;
        c.lookup = i;
        columns.push_back(c);
    }
    std::vector<int> keyColumns;
    for (int i = 0; i < stored; ++i)
        if (columns[size_t(i)].key)
            keyColumns.push_back(i);

    // Long columns of an updatable set are read when first used, so a list of
    // records with photographs and documents opens at the speed of the rest.
    QStringList selected;
    bool anyLazy = false;
    // Late values are fetched by key, so the whole key must be in the result: with key names ID
    // and NO but only ID selected, 1 is not 2 and every column is read at once.
    const bool canLazy = uniqueNames && !keyColumns.empty() && int(keyColumns.size()) == wanted.keyNames.size();
    for (int i = 0; i < stored; ++i) {
        ColumnInfo &c = columns[size_t(i)];
        // The two reasons are independent: a long column named in `eager` is still read later
        // while lazyLong is on.
        const bool later = (wanted.lazyLong && c.isLong()) || (!wanted.eager.isEmpty() && !wanted.eager.contains(c.name, Qt::CaseInsensitive));
        c.lazy = canLazy && c.updatable && !c.key && later;
        anyLazy = anyLazy || c.lazy;
        // NULL holds the column's place, so the indexes match `columns`.
        selected << (c.lazy ? QStringLiteral("NULL") : Connection::quoteIdentifier(c.name));
    }
    ResultShape out;
    // For ID, NAME and a lazy PHOTO this selects ID, NAME and NULL, the names quoted, from the
    // original statement as a subquery. Without lazy columns the statement is used unchanged.
    out.readingSql = anyLazy ? QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) + QStringLiteral(" FROM (") + sql +
                                   QLatin1Char(')')
                             : sql;
    out.columns = std::move(columns);
    out.keyColumns = std::move(keyColumns);
    out.stored = stored;
    out.anyLazy = anyLazy;
    return out;

}

} // namespace ovra::db
