#pragma once
#include "CandidateSelection.h"

#include <QHash>
#include <QList>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

// One item of a candidate's record that the completeness rules find empty.
struct MissingItem {
    enum Group { Basic, Contact, Unit, Opinion, Academician };
    Group group = Basic;
    QString table;   // where the value lives
    QString column;
    qint64 row = 0;  // rowid of the nominating academician's row; 0 elsewhere
    bool makesFail = true;
};

struct CandidateCompleteness {
    qint64 id = 0;
    QString name;
    QList<MissingItem> missing; // in checking order
    // items that leave the record incomplete (二级学科 is reported only)
    int failingCount() const;
    bool complete() const { return failingCount() == 0; }
};

// What each candidate's record lacks, by its nominating channel: the rules
// of the completeness check, read for many candidates with one statement
// per table. A candidate without a contact or work-unit row (or, in
// channel 1, without a nominating academician) gets every item of that
// group, as if the row were there and empty.
class CompletenessRules {
public:
    // by candidate ID; a chosen candidate that does not exist is absent
    static QHash<qint64, CandidateCompleteness> evaluate(db::Connection &connection,
                                                         const CandidateSelection &selection);
    // The same rules, only counted: by candidate ID, how many items leave the
    // record incomplete (CandidateCompleteness::failingCount), 0 when none.
    static QHash<qint64, int> failingCounts(db::Connection &connection, const CandidateSelection &selection);

    // Adds the indexes that let evaluate() read every candidate without
    // touching the rows themselves, and drops those of earlier rules.
    static void ensureIndexes(db::Connection &connection);

    static QString displayName(const QString &column);
    static QString groupName(MissingItem::Group group); // "基本信息", "联系信息", …
    // the check's log line for the item: "信息:<姓名> 未填写基本信息 民族"
    static QString logLine(const QString &name, const MissingItem &item);
};

} // namespace ovra::nomination
