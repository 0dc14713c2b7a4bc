#pragma once
#include "CandidateSelection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

// A value that is there but looks wrong; told, never refused.
struct PlausibilityHint {
    qint64 candidate = 0;
    QString table;  // where the value lives
    QString column;
    qint64 row = 0; // the list row's ID; 0 for the candidate row
    QString text;   // "证件号码的校验码不正确（应为 X）"
};

// Hints on candidates' records, read with one statement per table: an
// identity number (证件类型 身份证) with a wrong check character or another
// birth date than 出生日期, an end month before its start month, a date or
// month after `today`.
class PlausibilityHints {
public:
    static QList<PlausibilityHint> evaluate(db::Connection &connection, const CandidateSelection &selection,
                                            const QDate &today = QDate::currentDate());
    // the line for people and the command line: "提示:<姓名> <text>"
    static QString line(const QString &name, const PlausibilityHint &hint);
};

} // namespace ovra::nomination
