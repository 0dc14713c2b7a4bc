#pragma once
#include <QString>
#include <QStringList>

namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// The declarations of a candidate that nobody made (no value or blanks
// only): the personal information prints neither of their boxes, and the
// page says so before it prints.
class DeclarationGaps {
public:
    // Display names of the empty declarations in the paper's order; the statement runs on `query`.
    static QStringList of(db::RecordSet &query, qint64 candidateId);
    static QString question(const QString &candidateName, const QStringList &gaps);
    // The same on one line, for a print that does not ask.
    static QString warning(const QString &candidateName, const QStringList &gaps);
};

} // namespace ovra::printing
