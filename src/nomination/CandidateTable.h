#pragma once
#include <QString>
#include <QStringList>

namespace ovra::nomination {

// One table of a candidate's record, as the catalog knows it: all of it
// from the schema source (its `record` line, `limit`, `caption`, `req`).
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
    Shape shape = Unused;
    int loadRank = 0;   // position in the editor's load and save order, 0 when not loaded
    int exportRank = 0; // position among the child tables of a package, 0 when not exported
    int wipeRank = 0;   // position when the candidate tables are emptied, 0 when kept
    int rowLimit = 0;     // rows a candidate may have, 0 without a limit
    QStringList required; // columns a row cannot be posted without
    QStringList unstarred; // of those, the ones whose caption shows no "*"
    QString caption;      // the editor tab's caption, empty when no tab is named after the table
};

} // namespace ovra::nomination
