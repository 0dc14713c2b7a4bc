#pragma once
#include <QString>
#include <QStringList>

namespace ovra::db {

// One table of a candidate's record, as the catalog knows it.
struct CandidateTable {
    enum Shape {
        Master,    // 候选人: one row, the candidate
        Companion, // exactly one row per candidate, made with the candidate
        List,      // numbered rows (序号)
        Unused,    // kept in the database, read by no page
    };
    QString table;
    QString setName; // the editor's record set, empty when the editor does not load it
    QString key;     // the key its rows are written by
    Shape shape;
    int exportRank;  // position among the child tables of a package, 0 when not exported
    int wipeRank;    // position when the candidate tables are emptied, 0 when kept
    // from the schema source: the same facts for the editor, its tabs and the builder
    int rowLimit = 0;     // rows a candidate may have, 0 without a limit
    QStringList required; // columns a row cannot be posted without
    QString caption;      // the editor tab's caption, empty when no tab is named after the table
};

} // namespace ovra::db
