#pragma once
#include "ColumnInfo.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ovra::db {

class Connection;

// The columns a record set's statement yields, found by preparing it: where
// each comes from, whether it can be written back and how long it may be,
// which are keys, and which are read later (by key, on first use) instead of
// with the rows. Display columns of lookups follow the statement's own.
struct ResultShape {
    struct Wanted {
        QString updateTable;
        QStringList keyNames;
        QStringList required;
        QStringList readOnly;
        QStringList lookupNames; // the display columns, in their order
        bool lazyLong = true;    // long values when first used
        QStringList eager;       // empty: every column with the rows
    };

    std::vector<ColumnInfo> columns;
    std::vector<int> keyColumns;
    int stored = 0;       // columns the statement yields; lookups come after
    QString readingSql;   // the statement that reads the rows, lazy columns as NULL
    bool anyLazy = false;

    static ResultShape probe(Connection &connection, const QString &sql, const Wanted &wanted);
};

} // namespace ovra::db
