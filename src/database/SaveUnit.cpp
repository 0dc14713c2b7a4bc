/*
 * Saves several record sets as one step. Open edits are posted first, then the callbacks run, and
 * only then does a transaction start and take the writes, so a refused post costs no database
 * work. Each phase turns a DbError into a SaveError carrying the set at fault and the column read
 * from the message. The sets are held as plain pointers and must outlive their use here.
 */
#include "SaveUnit.h"

#include "Connection.h"
#include "RecordSet.h"
#include "SaveError.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace ovra::db {

SaveUnit::SaveUnit(Connection &connection) : m_connection(connection) {}

void SaveUnit::add(RecordSet *set, BeforeWrite beforeWrite)
{
    // Both lists grow together, as save() pairs them by position.
    m_sets.push_back(set);
    m_beforeWrite.push_back(std::move(beforeWrite));
}

bool SaveUnit::pending() const
{
    for (RecordSet *set : m_sets)
        if (set->updatesPending())
            return true;
    return false;
}

QString SaveUnit::columnOf(const QString &message)
{
    // "Field '<column>' …" of the record set; "length(<column>)" of a failed check
    static const QRegularExpression field(QStringLiteral("^Field '([^']+)'"));
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: (?:.*length\\(\"?([^\")]+)\"?\\)|(\\S+)$)"));
    static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: [^.]+\\.(.+)$"));
    // The first match wins: "NOT NULL constraint failed: Orders.Name" gives Name. A check message
    // without length(...) fills the second group instead of the first.
    for (const QRegularExpression *e : {&field, &check, &notNull}) {
        const QRegularExpressionMatch m = e->match(message);
        if (m.hasMatch())
            return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    }
    return {};
}

void SaveUnit::save()
{
    for (RecordSet *set : m_sets) {
        try {
            set->checkBrowseMode();
        } catch (const DbError &e) {
            throw SaveError(e, set, columnOf(e.message()));
        }
    }
    for (size_t i = 0; i < m_sets.size(); ++i) {
        // The count is read at each set's turn, after the callbacks of the sets before it have
        // run.
        if (!m_beforeWrite[i] || m_sets[i]->changeCount() == 0)
            continue;
        try {
            m_beforeWrite[i]();
        } catch (const DbError &e) {
            throw SaveError(e, m_sets[i], columnOf(e.message()));
        }
    }
    Transaction transaction(m_connection);
    for (RecordSet *set : m_sets) {
        try {
            set->writeUpdates();
        } catch (const DbError &e) {
            throw SaveError(e, set, columnOf(e.message())); // the transaction rolls back
        }
    }
    transaction.commit();
}

void SaveUnit::cancel()
{
    for (RecordSet *set : m_sets) {
        // The open edit goes first, then the changes already posted.
        set->cancel();
        set->cancelUpdates();
    }
}

} // namespace ovra::db
