#pragma once
#include <QString>

namespace ovra::db {

enum class ColumnKind { Integer, Real, Text, LongText, Blob, DateTime, Other };

// What a record set knows of one of its columns.
struct ColumnInfo {
    QString name;     // name in the result
    QString declType; // declared type in the table, empty for expressions
    QString table;    // table the value comes from, empty for expressions
    QString origin;   // column name in that table
    ColumnKind kind = ColumnKind::Other;
    bool updatable = false; // written back to the update table
    bool key = false;
    bool required = false;
    bool readOnly = false; // shown, never changed through this set
    bool lazy = false; // long value read on first use
    int lookup = -1;   // a looked-up display column: index of its definition
    int maxLength = 0; // characters its table's column takes, 0 without a limit

    static ColumnKind kindOf(const QString &declType);
    bool isLong() const { return kind == ColumnKind::LongText || kind == ColumnKind::Blob; }
};

} // namespace ovra::db
