/*
 * Moves through the rows of a RowStore and edits the current one through a buffer, telling its
 * owner through Events. edit and insert begin the buffer, setValue changes only the buffer, and
 * post hands it with the row to CachedWrites, while cancel discards it. Moves such as next and
 * locate first call checkBrowseMode, which posts or cancels an open edit, so moving can write and
 * can throw. m_current is an index, so whatever rebuilds the view must set it again; m_newRow
 * keeps a fresh row visible under the filter until it is posted or cancelled.
 */
#include "RecordCursor.h"

#include "CachedWrites.h"
#include "DbError.h"
#include "DeferredValues.h"
#include "NullRule.h"
#include "RecordColumns.h"

#include <QDateTime>

#include <algorithm>

namespace ovra::db {

namespace {

// Brings a new value to the form used in the buffer, so that sameValue can compare it with the old
// one: 7 in a text column becomes "7", "12" in an integer column becomes 12, and "12a" there stays
// text.
QVariant normalised(const ColumnInfo &column, const QVariant &value)
{
    if (NullRule::isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return column.kind == ColumnKind::Text || column.kind == ColumnKind::LongText ? QVariant(value.toString())
                                                                                      : QVariant(value.toLongLong());
    case QMetaType::QString:
        if (column.kind == ColumnKind::Integer) {
            // integer columns keep integers, as the engine would store them
            bool ok = false;
            const qlonglong n = value.toString().toLongLong(&ok);
            if (ok)
                return n;
        }
        return value;
    default:
        return value;
    }
}

// Values of different types differ even when they look alike, so a stored text "5" replaced by the
// number 5 counts as a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = NullRule::isNull(a);
    const bool bNull = NullRule::isNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

bool matches(const QVariant &have, const QVariant &want, int options)
{
    const bool haveNull = NullRule::isNull(have);
    const bool wantNull = NullRule::isNull(want);
    if (haveNull || wantNull)
        return haveNull && wantNull;
    const bool numeric = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::UInt ||
               t == QMetaType::ULongLong;
    }(have);
    // A numeric row value is compared as a number, so 10 matches the text "10.0". With PartialKey,
    // or a search value that is no number, both go by text: 120 then matches the partial key 12.
    if (numeric && !(options & RecordCursor::PartialKey)) {
        bool ok = false;
        const double w = want.toDouble(&ok);
        if (ok)
            return have.toDouble() == w;
    }
    const QString h = have.toString();
    const QString w = want.toString();
    const Qt::CaseSensitivity cs = (options & RecordCursor::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return (options & RecordCursor::PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
}

} // namespace

RecordCursor::RecordCursor(RowStore &store, const RecordColumns &columns, DeferredValues &deferred,
                           CachedWrites &writes, Events &events)
    : m_store(store), m_columns(columns), m_deferred(deferred), m_writes(writes), m_events(events)
{
}

// ---------------------------------------------------------------- life

void RecordCursor::reset()
{
    m_buffer.clear();
    m_modified = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_state = DataSetState::Inactive;
    m_newRow = nullptr;
}

void RecordCursor::opened()
{
    m_state = DataSetState::Browse;
    rebuildView(nullptr);
}

void RecordCursor::checkActive() const
{
    if (!active())
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void RecordCursor::checkCanModify() const
{
    checkActive();
    m_writes.checkCanModify();
}

// The row to keep is sought by its address, because sorting and filtering shift indexes; when it
// is not found the first row becomes current, or -1 with no rows. Events are left to the callers.
void RecordCursor::rebuildView(const StoredRow *keep)
{
    RowStore::Visible visible;
    if (m_visible)
        visible = [this](const StoredRow &row) { return &row == m_newRow || m_visible(row); };
    m_store.rebuildView(visible, m_sortColumn);
    int index = m_store.empty() ? -1 : 0;
    if (keep) {
        const int kept = m_store.indexOf(keep);
        if (kept >= 0)
            index = kept;
    }
    m_current = index;
    m_bof = true;
    m_eof = m_store.empty();
}

void RecordCursor::dropRows(const std::vector<StoredRow *> &rows)
{
    const StoredRow *keep = currentRow();
    for (StoredRow *row : rows) {
        // Cleared before the row is dropped, so rebuildView is not given a row that is gone.
        if (row == keep)
            keep = nullptr;
        dropRow(row);
    }
    rebuildView(keep);
}

// ---------------------------------------------------------------- navigation

void RecordCursor::setCurrent(int index)
{
    // A move to the same index sends neither rowMoved nor AfterScroll.
    if (index == m_current)
        return;
    m_current = index;
    m_events.rowMoved();
    m_events.hook(RecordSetHook::AfterScroll);
}

void RecordCursor::moved(int index)
{
    setCurrent(index);
    m_bof = m_eof = false;
}

void RecordCursor::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_store.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_store.empty();
}

void RecordCursor::last()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_store.count() - 1);
    m_eof = true;
    m_bof = m_store.empty();
}

void RecordCursor::next()
{
    checkActive();
    checkBrowseMode();
    // Past the last row only m_eof changes: with three rows, next at index 2 keeps index 2, so a
    // loop until eof sees each row once.
    if (m_current + 1 < m_store.count())
        moved(m_current + 1);
    else
        m_eof = true;
}

void RecordCursor::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_current > 0)
        moved(m_current - 1);
    else
        m_bof = true;
}

void RecordCursor::moveTo(int index)
{
    checkActive();
    checkBrowseMode();
    // Checked only now, since closing the open edit may have changed the order or number of rows.
    if (index < 0 || index >= m_store.count())
        throw DbError(QStringLiteral("Record index out of range"));
    moved(index);
}

int RecordCursor::find(int column, const QVariant &value, int options) const
{
    checkActive();
    for (int i = 0; i < m_store.count(); ++i)
        if (matches(valueAt(i, column), value, options))
            return i;
    return -1;
}

bool RecordCursor::locate(int column, const QVariant &value, int options)
{
    checkActive();
    checkBrowseMode();
    const int i = find(column, value, options);
    if (i < 0)
        return false;
    moved(i);
    return true;
}

bool RecordCursor::bookmarkValid(quint64 id) const
{
    for (int i = 0; i < m_store.count(); ++i)
        if (m_store.at(i)->id == id)
            return true;
    return false;
}

bool RecordCursor::gotoBookmark(quint64 id)
{
    checkActive();
    checkBrowseMode();
    for (int i = 0; i < m_store.count(); ++i) {
        if (m_store.at(i)->id == id) {
            moved(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- values

QVariant RecordCursor::lookupValue(const StoredRow &row, int column) const
{
    const int key = m_deferred.lookupKey(column);
    if (key < 0)
        return {};
    // The row being edited looks up by its unsaved key, so the lookup value follows a changed key
    // before it is posted.
    const QVariant &keyValue = (&row == currentRow() && editing()) ? m_buffer.value(key) : row.values[key];
    return m_deferred.lookup(column, keyValue);
}

QVariant RecordCursor::rowValue(const StoredRow &row, int column) const
{
    m_columns.check(column);
    if (m_columns.at(column).lookup >= 0)
        return lookupValue(row, column);
    // The const is cast away because a deferred long value is read into the row itself; the next
    // line depends on it.
    m_deferred.loadLong(const_cast<StoredRow &>(row), column);
    return row.values[column];
}

QVariant RecordCursor::value(int column) const
{
    m_columns.check(column);
    if (m_columns.at(column).lookup >= 0) {
        const StoredRow *row = currentRow();
        return row ? lookupValue(*row, column) : QVariant();
    }
    if (editing()) {
        if (!m_buffer.loaded(column)) {
            StoredRow *row = currentRow();
            m_deferred.loadLong(*row, column);
            m_buffer.load(column, row->values[column]);
        }
        return m_buffer.value(column);
    }
    const StoredRow *row = currentRow();
    return row ? rowValue(*row, column) : QVariant();
}

QVariant RecordCursor::valueAt(int index, int column) const
{
    if (index == m_current && editing())
        return value(column);
    if (index < 0 || index >= m_store.count())
        return {};
    const StoredRow &row = *m_store.at(index);
    if (column >= 0 && column < m_columns.count() && row.isUnloaded(column))
        m_deferred.loadLongColumn(column);
    return rowValue(row, column);
}

void RecordCursor::setValue(int column, const QVariant &value)
{
    if (!editing())
        throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    m_columns.check(column);
    const ColumnInfo &c = m_columns.at(column);
    // what cannot be written is refused, not kept in memory and lost
    if (c.lookup >= 0 || c.readOnly || !c.updatable)
        throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(c.name));
    const QVariant v = normalised(c, value);
    if (!m_buffer.loaded(column))
        this->value(column); // the row must know its old value to compare and to cancel
    // An equal value leaves m_modified alone, so checkBrowseMode will cancel rather than post an
    // edit that changed nothing.
    if (sameValue(m_buffer.value(column), v))
        return;
    m_buffer.setValue(column, v);
    m_modified = true;
    m_events.valueChanged(column);
}

// ---------------------------------------------------------------- editing

void RecordCursor::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_events.stateChanged();
}

void RecordCursor::checkBrowseMode()
{
    if (editing()) {
        // A failing post throws from here, before the caller has moved, so the cursor stays on the
        // row being edited.
        if (m_modified)
            post();
        else
            cancel();
    }
}

void RecordCursor::edit()
{
    checkCanModify();
    if (editing())
        return;
    StoredRow *row = currentRow();
    if (!row) {
        insert(true); // editing an empty set starts a new row, as users expect
        return;
    }
    // Runs before the buffer and state change, so a hook that throws leaves the set in browse
    // mode.
    m_events.hook(RecordSetHook::BeforeEdit);
    m_buffer.begin(*row);
    m_modified = false;
    setState(DataSetState::Edit);
}

void RecordCursor::insert(bool append)
{
    checkCanModify();
    checkBrowseMode();
    m_events.hook(RecordSetHook::BeforeInsert);
    auto row = std::make_unique<StoredRow>();
    row->id = m_store.newId();
    for (int i = 0; i < m_columns.count(); ++i)
        row->values.append(QVariant());
    row->status = StoredRow::Inserted;
    StoredRow *raw = m_store.add(std::move(row), append ? nullptr : currentRow());
    // Set before rebuildView: the filter could otherwise hide the still empty row, and another row
    // would become current under the new buffer.
    m_newRow = raw;
    rebuildView(raw);
    m_bof = m_eof = false;
    m_buffer.begin(*raw);
    m_modified = false;
    setState(DataSetState::Insert);
    m_events.rowsReset();
    m_events.rowMoved();
    try {
        m_events.hook(RecordSetHook::OnNewRecord);
    } catch (...) {
        cancel();
        throw;
    }
    // Defaults set by the OnNewRecord hook do not count as changes, so moving away from the
    // otherwise untouched row discards it.
    m_modified = false;
    m_events.hook(RecordSetHook::AfterInsert);
    m_events.hook(RecordSetHook::AfterScroll);
}

void RecordCursor::validateRequired()
{
    for (int i = 0; i < m_columns.count(); ++i) {
        if (!m_columns.at(i).required)
            continue;
        const QVariant v = value(i); // a long value not read yet is read now
        if (NullRule::isNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            throw DbError(QStringLiteral("Field '%1' must have a value").arg(m_columns.at(i).name));
    }
}

void RecordCursor::post()
{
    if (!editing())
        return;
    // The hook comes before the check so that it can still fill in required values. If it, the
    // check or the write throws, the lines that clear the buffer and state are not reached, so the
    // row can be corrected and posted again.
    m_events.hook(RecordSetHook::BeforePost);
    validateRequired();
    StoredRow *row = currentRow();
    m_writes.post(*row, m_buffer, m_state == DataSetState::Insert);
    m_newRow = nullptr;
    m_buffer.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    // A changed sort value may move the row, so the view is rebuilt around it. Without a sort
    // column the view is left as it is, even if the row no longer passes the filter.
    if (m_sortColumn >= 0) {
        rebuildView(row);
        m_bof = m_eof = false;
        m_events.rowsReset();
    } else {
        m_events.rowChanged(m_current);
    }
    m_events.hook(RecordSetHook::AfterPost);
}

void RecordCursor::cancel()
{
    if (!editing())
        return;
    const bool inserting = m_state == DataSetState::Insert;
    m_buffer.clear();
    m_modified = false;
    if (inserting) {
        StoredRow *row = m_newRow;
        // Cleared before the row is dropped, so the filter never compares with an address that is
        // gone.
        m_newRow = nullptr;
        // With four rows and a new one at index 4, dropping it leaves a count of 4, and min(4, 3)
        // puts the cursor on the last row.
        const int index = m_current;
        dropRow(row);
        rebuildView(nullptr);
        if (!m_store.empty())
            m_current = std::min(index, m_store.count() - 1);
        m_eof = m_store.empty();
        setState(DataSetState::Browse);
        m_events.rowsReset();
        m_events.rowMoved();
    } else {
        setState(DataSetState::Browse);
        m_events.rowChanged(m_current);
    }
    m_events.hook(RecordSetHook::AfterCancel);
}

void RecordCursor::remove()
{
    checkCanModify();
    // A new row was never posted, so removing it is just a cancel, without the delete hooks.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    StoredRow *row = currentRow();
    if (!row)
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_events.hook(RecordSetHook::BeforeDelete);
    const int index = m_current;
    if (m_writes.remove(*row))
        dropRow(row);
    rebuildView(nullptr);
    if (!m_store.empty()) {
        // The cursor takes the row that moved up into the gap: deleting index 1 of three stays at
        // 1, deleting index 2 goes to 1.
        m_current = std::min(index, m_store.count() - 1);
        m_eof = false;
    }
    m_events.rowsReset();
    m_events.rowMoved();
    m_events.hook(RecordSetHook::AfterDelete);
}

} // namespace ovra::db
