#pragma once
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace ovra::db {

class Connection;

struct SchemaColumn {
    QString name;
    QString type; // auto, int, text, fixed, datetime, memo, blob
    int size = 0; // for text(n) and fixed(n); 0 when not fixed
    bool key = false;
    bool required = false;
    QVariant defaultValue;
    bool starred = true; // a required column's caption carries a "*" (`nostar`: it does not)
};

// Where a table stands in a candidate's record (`record …`); absent for the others.
struct SchemaRecordPlace {
    QString shape;   // master, companion, list or unused
    QString key;     // the column its rows are written by
    QString setName; // the editor's record set, empty when the editor does not load it
    int loadRank = 0;   // place in the editor's load (and save) order, with setName
    int exportRank = 0; // place among a package's child tables, 0 when not exported
    int wipeRank = 0;   // place when the candidate tables are emptied, 0 when kept
};

struct SchemaTable {
    QString name;
    std::vector<SchemaColumn> columns;
    std::vector<QStringList> indexes; // the columns of each index
    int rowLimit = 0; // rows one candidate may have (`limit <n>`), 0 without a limit
    QString caption;  // what the editor's tab for the table is called (`caption <word>`, no blanks)
    std::optional<SchemaRecordPlace> record;
    const SchemaColumn *column(const QString &name) const;
};

// The tables of our databases, read from their readable source
// (`table <name>` followed by `<column> <type> [key] [req [nostar]] [default '<text>']`
// and `index <column>[,<column>…]`, `limit <n>`, `caption <text>`, `record <shape> key <column>
// [set <name> load <n>] [export <n>] [wipe <n>]` lines) and turned into the engine's
// statements: sizes enforced by CHECK constraints named after the column,
// text compared without ASCII case, plain (never unique) indexes.
class Schema {
public:
    static Schema parse(const QString &source); // fails with the line number
    static Schema fromFile(const QString &path);
    // the schema the program was built with (data/schema/tables.txt)
    static const Schema &delivered();

    const std::vector<SchemaTable> &tables() const { return m_tables; }
    const SchemaTable *table(const QString &name) const;
    QString createStatement(const SchemaTable &table) const;
    // CREATE INDEX IF NOT EXISTS for each index of the table
    QStringList indexStatements(const SchemaTable &table) const;
    static QString indexName(const SchemaTable &table, const QStringList &columns);
    void createIn(Connection &connection) const;
    // Adds the indexes a database made by an earlier version lacks, in one
    // transaction; writes nothing when they are all there. Tables or
    // columns the file does not have are left alone.
    void ensureIndexes(Connection &connection) const;

private:
    std::vector<SchemaTable> m_tables;
};

} // namespace ovra::db
