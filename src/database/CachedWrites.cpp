/*
 * Sends a posted change either straight to a TableWriter, built on first use, or in cached mode to
 * the change log. A cached save takes two steps: write() runs the log through the writer inside
 * the caller's transaction, and finish() settles the rows when the outcome is known. Between them
 * m_awaiting makes the modify checks throw, and m_generation tells finish() whether the set was
 * cleared meanwhile.
 */
#include "CachedWrites.h"

#include "DbError.h"
#include "EditBuffer.h"
#include "RecordColumns.h"
#include "TableWriter.h"

#include <algorithm>

namespace ovra::db {

// Inserted rows as the database stored them, taken over once the save commits.
struct CachedWrites::Save {
    quint64 generation;
    ChangeLog::Inserted inserted;
};

CachedWrites::CachedWrites(Connection &connection, const RecordColumns &columns)
    : m_connection(connection), m_columns(columns)
{
}

CachedWrites::~CachedWrites() = default;

void CachedWrites::setTable(const QString &table, const QStringList &keyNames)
{
    m_table = table;
    m_keyNames = keyNames.isEmpty() ? QStringList{QStringLiteral("ID")} : keyNames;
    m_writer.reset();
}

void CachedWrites::setEngineAssignedKeys(bool engine)
{
    m_engineKeys = engine;
    m_writer.reset();
}

void CachedWrites::checkCanModify() const
{
    if (m_readOnly || m_table.isEmpty())
        throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
    checkNotSaving();
}

void CachedWrites::checkNotSaving() const
{
    // finish() marks the whole log as saved, so a change posted after write() would be marked
    // without having been written. post() and remove() do not call this themselves.
    if (m_awaiting)
        throw DbError(QStringLiteral("Cannot modify a dataset while its changes are being saved"));
}

TableWriter &CachedWrites::writer()
{
    if (!m_writer)
        m_writer = std::make_unique<TableWriter>(m_connection, m_table, m_columns.all(), m_columns.keys(),
                                                 int(m_keyNames.size()), m_engineKeys);
    return *m_writer;
}

void CachedWrites::reset() { m_writer.reset(); }

void CachedWrites::clear()
{
    m_log.clear();
    m_writer.reset();
    m_awaiting = 0;
    // Saves still out now carry an old generation, so finish() ignores them and m_awaiting can
    // start again at zero.
    ++m_generation;
}

void CachedWrites::post(StoredRow &row, const EditBuffer &buffer, bool inserting)
{
    if (m_cached) {
        // Taken once, before the buffer overwrites it: a value edited from A to B to C keeps A for
        // revert().
        if (!inserting && row.original.isEmpty())
            row.original = row.values;
        buffer.copyTo(row);
        if (!inserting && row.status == StoredRow::Unchanged)
            row.status = StoredRow::Modified;
        m_log.add(&row);
    } else if (inserting) {
        row.values = writer().insert(buffer.values());
        row.status = StoredRow::Unchanged;
    } else {
        // The writer sees the row with its old values; they are replaced only after the update
        // returns.
        writer().update(row, buffer.values());
        buffer.copyTo(row);
        row.status = StoredRow::Unchanged;
        row.original.clear();
    }
}

bool CachedWrites::remove(StoredRow &row)
{
    if (!m_cached) {
        writer().remove(row);
        return true;
    }
    // Not in the database yet, so there is nothing to delete there.
    if (row.status == StoredRow::Inserted) {
        m_log.forget(&row);
        return true;
    }
    if (row.original.isEmpty())
        row.original = row.values;
    row.status = StoredRow::Deleted;
    m_log.add(&row);
    return false;
}

std::shared_ptr<CachedWrites::Save> CachedWrites::write()
{
    auto save = std::make_shared<Save>();
    save->generation = m_generation;
    save->inserted = m_log.write(writer());
    ++m_awaiting;
    return save;
}

std::optional<std::vector<StoredRow *>> CachedWrites::finish(const Save &save, bool committed)
{
    if (save.generation != m_generation)
        return std::nullopt; // closed or reopened since: nothing of it is left
    m_awaiting = std::max(0, m_awaiting - 1);
    if (!committed)
        return std::nullopt;
    for (auto &[row, values] : save.inserted)
        row->values = values;
    return m_log.markSaved();
}

} // namespace ovra::db
