#pragma once
#include "DbError.h"

#include <QPointer>

namespace ovra::db {

class RecordSet;

// A save that stopped: the engine's (or the record set's) text unchanged,
// the set that failed and, when it is known, the column.
class SaveError : public DbError {
public:
    SaveError(const DbError &cause, RecordSet *set, QString column)
        : DbError(cause.message(), cause.code()), m_set(set), m_column(std::move(column))
    {
    }
    RecordSet *set() const { return m_set; }
    const QString &column() const { return m_column; }

private:
    RecordSet *m_set;
    QString m_column;
};

} // namespace ovra::db
