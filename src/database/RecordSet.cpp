/*
 * Keeps the rows of a query in memory and ties together the parts that do the work: columns, row
 * store, cursor, change log and deferred values. Opening probes the statement's shape, fills a
 * separate row store, swaps it in and only then tells observers. Moves and edits go to the cursor,
 * whose events come back through the notifier as signals and hooks. Posted changes waiting in the
 * log are written inside a transaction, and its final outcome settles whether they leave the log.
 * The parts share the columns and the store, so the order in which these are cleared or replaced
 * matters.
 */
#include "RecordSet.h"

#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "NullRule.h"
#include "ResultShape.h"
#include "Statement.h"
#include "Transaction.h"

#include <QPointer>

#include <algorithm>

namespace ovra::db {

// ---------------------------------------------------------------- RowView

QVariant RecordSet::RowView::value(const QString &column) const { return value(m_set->requireColumn(column)); }

// Reads the row the view was made for, not the current one, so a filter can judge a row without
// moving the cursor.
QVariant RecordSet::RowView::value(int column) const { return m_set->m_cursor.rowValue(*m_row, column); }

// ---------------------------------------------------------------- events

void RecordSet::Notifier::hook(RecordSetHook kind) { set.runHooks(kind); }
void RecordSet::Notifier::rowMoved() { emit set.rowMoved(); }
void RecordSet::Notifier::stateChanged() { emit set.stateChanged(); }
void RecordSet::Notifier::rowChanged(int index) { emit set.rowChanged(index); }
void RecordSet::Notifier::rowsReset() { emit set.rowsReset(); }

// Signals go out before the field hooks run. Hooks are matched by name without regard to case, so
// one added for "price" also runs for a column named "PRICE".
void RecordSet::Notifier::valueChanged(int column)
{
    emit set.fieldChanged(column);
    emit set.rowChanged(set.m_cursor.current());
    const QString &name = set.m_columns.at(column).name;
    for (auto &[hookColumn, hook] : set.m_fieldHooks)
        if (hookColumn.compare(name, Qt::CaseInsensitive) == 0)
            hook(set, column);
}

// Hooks of one kind run in the order they were added. An exception from one skips the rest and
// reaches the caller, which is how a BeforePost hook can stop a post.
void RecordSet::runHooks(RecordSetHook kind)
{
    for (auto &[k, hook] : m_hooks)
        if (k == kind)
            hook(*this);
}

void RecordSet::addHook(RecordSetHook kind, Hook hook) { m_hooks.emplace_back(kind, std::move(hook)); }

// The name is kept as given and not looked up here, so a hook can be added before the set is open
// and still fits when a later statement puts the column at another index.
void RecordSet::addFieldHook(const QString &column, FieldHook hook)
{
    m_fieldHooks.emplace_back(column, std::move(hook));
}

// ---------------------------------------------------------------- source

RecordSet::RecordSet(Connection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_writes(connection, m_columns),
      m_deferred(m_columns, m_store, m_writes, m_sql, m_params), m_notifier(*this),
      m_cursor(m_store, m_columns, m_deferred, m_writes, m_notifier)
{
}

RecordSet::~RecordSet() = default;

void RecordSet::setSql(const QString &sql)
{
    if (isActive())
        close();
    m_sql = sql;
    // a new statement starts without values: one that forgets to bind a
    // parameter fails instead of reading with the last statement's value
    m_params.clear();
}

// One leading colon is cut off, so ":id" and "id" fill the same entry, and the later value
// replaces the earlier.
void RecordSet::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

void RecordSet::setUpdateTable(const QString &table, const QStringList &keyColumns)
{
    m_writes.setTable(table, keyColumns);
}

void RecordSet::setEngineAssignedKeys(bool engine) { m_writes.setEngineAssignedKeys(engine); }

// Setting the mode already in force passes even with changes pending; only a real switch is
// refused.
void RecordSet::setCachedUpdates(bool cached)
{
    if (cached != m_writes.cached() && updatesPending())
        throw DbError(QStringLiteral("Cannot change the update mode while changes are pending"));
    m_writes.setCached(cached);
}

void RecordSet::addLookupColumn(const QString &name, const QString &keyColumn, RecordSet *list, const QString &listKey,
                                const QString &listResult)
{
    m_deferred.addLookup({name, keyColumn, list, listKey, listResult});
}

// ---------------------------------------------------------------- life

void RecordSet::close()
{
    // the log points into the rows: forgotten before they go
    m_writes.clear();
    m_store.clear();
    m_deferred.closeLookups();
    m_columns.clear();
    m_cursor.reset();
    // Signals come last, so an observer reading back finds the emptied set. Nothing was posted on
    // the way. The statement, parameters, filter and hooks stay, so open() can follow directly.
    emit rowsReset();
    emit stateChanged();
}

void RecordSet::execSql() { m_connection.exec(m_sql, m_params); }

// Also works on a set that is already open: its rows are replaced and its log is forgotten without
// asking. reopen() is the call that guards pending changes.
void RecordSet::open()
{
    if (m_writes.awaitingSave())
        throw DbError(QStringLiteral("Cannot refresh while changes are being saved"));
    // Everything is built aside: a failing statement leaves the set as it was.
    const ResultShape::Wanted wanted{m_writes.table(),
                                     m_writes.keyNames(),
                                     m_columns.requiredNames(),
                                     m_columns.readOnlyNames(),
                                     m_deferred.lookupNames(),
                                     m_lazyLong,
                                     m_eager};
    // The required and read-only names go in through `wanted` because the column list is built
    // anew on each opening and would otherwise lose them.
    ResultShape shape = ResultShape::probe(m_connection, m_sql, wanted);
    const std::vector<ColumnInfo> &columns = shape.columns;
    const int stored = shape.stored;
    const int n = int(columns.size());

    RowStore rows;
    Statement statement(m_connection, shape.readingSql);
    statement.bindAll(m_params);
    while (statement.step()) {
        auto row = std::make_unique<StoredRow>();
        // The id comes from the set's own store, not from the local one being filled. bookmark()
        // hands it out.
        row->id = m_store.newId();
        row->values.reserve(n);
        for (int i = 0; i < stored; ++i)
            row->values.append(statement.value(i));
        // Lookup columns get a null placeholder so that value and column indexes agree: 5 stored
        // columns and 2 lookups give 7 values, the last two null.
        for (int i = stored; i < n; ++i)
            row->values.append(QVariant());
        // A lazy column arrives as NULL, and this flag tells that placeholder from a real null.
        // Without lazy columns `unloaded` stays empty, so check for that before indexing it.
        if (shape.anyLazy) {
            row->unloaded.resize(size_t(n), false);
            for (int i = 0; i < n; ++i)
                row->unloaded[size_t(i)] = columns[size_t(i)].lazy;
        }
        rows.add(std::move(row));
    }

    // nothing below fails: the new rows take the place of the old
    m_store.swap(rows);
    // The log may point into the old rows. After the swap these live on in `rows` until this
    // method returns, so clearing the log here is still in time.
    m_writes.clear();
    m_cursor.reset();
    m_columns.take(std::move(shape.columns), std::move(shape.keyColumns));
    m_deferred.openLookups();
    // The sort column is looked up by name among the new columns, so this must follow take(). A
    // name set with setSortColumn() therefore has no effect until the next opening, and an absent
    // one gives -1, as no name does.
    m_cursor.setSortColumn(m_sortName.isEmpty() ? -1 : columnIndex(m_sortName));
    m_cursor.opened();
    emit rowsReset();
    emit stateChanged();
    runHooks(RecordSetHook::AfterOpen);
}

void RecordSet::reopen()
{
    if (!isActive()) {
        open();
        return;
    }
    // an edit in progress is never dropped: posted when it can go straight
    // to the table, refused when it would only join unsaved changes
    if (m_writes.cached() && updatesPending())
        throw DbError(QStringLiteral("Cannot refresh while changes are pending"));
    checkBrowseMode();
    // Asked again because checkBrowseMode() may just have posted a row.
    if (!m_writes.logEmpty())
        throw DbError(QStringLiteral("Cannot refresh while changes are pending"));
    // Position and key are taken before open(), which resets the cursor. Key values are kept by
    // column name, since indexes belong to the old column list.
    const int index = m_cursor.current();
    QVariantMap key;
    if (StoredRow *row = m_cursor.currentRow())
        for (int k : m_columns.keys())
            key.insert(m_columns.at(k).name, row->values[k]);
    open();
    // Only a single-column key is searched for. With a composite key, or when the row is gone, the
    // old position is used instead.
    if (key.size() == 1 && locate(key.firstKey(), key.first()))
        return;
    // The old index is held to the last row: index 7 with 5 rows left becomes 4.
    if (index >= 0 && !m_store.empty())
        m_cursor.setCurrent(std::min(index, recordCount() - 1));
}

// ---------------------------------------------------------------- columns

void RecordSet::setColumnReadOnly(const QString &column) { m_columns.setReadOnly(column); }

void RecordSet::setRequired(const QString &column, bool required) { m_columns.setRequired(column, required); }

// ---------------------------------------------------------------- navigation

void RecordSet::first() { m_cursor.first(); }
void RecordSet::last() { m_cursor.last(); }
void RecordSet::next() { m_cursor.next(); }
void RecordSet::prior() { m_cursor.prior(); }
void RecordSet::moveTo(int index) { m_cursor.moveTo(index); }

// The active check comes first: a closed set has no columns, so the name lookup would otherwise
// report a missing field instead of a closed set.
int RecordSet::find(const QString &column, const QVariant &value, int options) const
{
    m_cursor.checkActive();
    return m_cursor.find(requireColumn(column), value, options);
}

bool RecordSet::locate(const QString &column, const QVariant &value, int options)
{
    m_cursor.checkActive();
    return m_cursor.locate(requireColumn(column), value, options);
}

// A bookmark is the row's id and not its index, so it still names the same row after sorting or
// filtering has moved it. 0 stands for no current row.
RecordSet::Bookmark RecordSet::bookmark() const
{
    const StoredRow *row = m_cursor.currentRow();
    return row ? row->id : 0;
}

bool RecordSet::bookmarkValid(Bookmark bookmark) const { return m_cursor.bookmarkValid(bookmark); }

bool RecordSet::gotoBookmark(Bookmark bookmark) { return m_cursor.gotoBookmark(bookmark); }

// ---------------------------------------------------------------- values

QVariant RecordSet::value(int column) const { return m_cursor.value(column); }

bool RecordSet::isNull(const QString &column) const { return NullRule::isNull(value(column)); }

QVariant RecordSet::valueAt(int index, int column) const { return m_cursor.valueAt(index, column); }

Field RecordSet::field(const QString &column) { return Field(this, requireColumn(column)); }

Field RecordSet::field(int column)
{
    m_columns.check(column);
    return Field(this, column);
}

void RecordSet::setValue(int column, const QVariant &value) { m_cursor.setValue(column, value); }

// ---------------------------------------------------------------- editing

void RecordSet::checkBrowseMode() { m_cursor.checkBrowseMode(); }
void RecordSet::edit() { m_cursor.edit(); }
void RecordSet::append() { m_cursor.insert(true); }
void RecordSet::insert() { m_cursor.insert(false); }
void RecordSet::post() { m_cursor.post(); }
void RecordSet::cancel() { m_cursor.cancel(); }
void RecordSet::remove() { m_cursor.remove(); }

// ---------------------------------------------------------------- cached mode

bool RecordSet::updatesPending() const
{
    // In cached mode a changed row still in editing counts as pending although the log does not
    // hold it yet. In direct mode only the log counts.
    return !m_writes.logEmpty() || (m_writes.cached() && m_cursor.editing() && m_cursor.modified());
}

void RecordSet::applyUpdates()
{
    m_cursor.checkActive();
    checkBrowseMode();
    if (m_writes.logEmpty())
        return;
    // Every change of this set goes in one transaction: a failing row leaves
    // the database as it was and the whole log still pending.
    Transaction transaction(m_connection);
    // writeUpdates() opens a transaction of its own inside this one, so its changes are settled by
    // the commit below, or by a transaction the caller already has open.
    writeUpdates();
    transaction.commit();
}

void RecordSet::writeUpdates()
{
    m_cursor.checkActive();
    // Comes before checkBrowseMode(), which could post a row into a log whose outcome is still
    // awaited.
    m_writes.checkNotSaving();
    checkBrowseMode();
    if (m_writes.logEmpty())
        return;
    Transaction transaction(m_connection);
    // Shared because both callbacks below hold it until the outcome is known.
    const std::shared_ptr<CachedWrites::Save> save = m_writes.write();
    // done only when the outermost transaction commits; pending again if not
    QPointer<RecordSet> self(this);
    // Registered before the commit, since that commit may be the outermost one and decide the
    // outcome at once. The QPointer turns null if the set is destroyed while an outer transaction
    // is still open.
    m_connection.afterOutcome(
        [self, save] {
            if (self)
                self->saveFinished(*save, true);
        },
        [self, save] {
            if (self)
                self->saveFinished(*save, false);
        });
    transaction.commit();
}

// Runs once the outcome is known, perhaps long after writeUpdates() returned. finish() settles the
// log for both outcomes; rows are dropped and views told only when it hands back a result.
void RecordSet::saveFinished(const CachedWrites::Save &save, bool committed)
{
    const auto removed = m_writes.finish(save, committed);
    if (!removed)
        return;
    m_cursor.dropRows(*removed);
    emit rowsReset();
}

void RecordSet::cancelUpdates()
{
    m_cursor.checkActive();
    m_writes.checkNotSaving();
    // The open edit is dropped before revert() works on the rows, and the rows revert() returns
    // are then taken out through the cursor.
    cancel();
    m_cursor.dropRows(m_writes.revert());
    emit rowsReset();
    emit rowMoved();
}

// ---------------------------------------------------------------- filtering

void RecordSet::updateVisible()
{
    RowStore::Visible visible;
    // The predicate reads m_filter through `this` on each call. With filtering off or no filter
    // set, an empty function is passed on instead.
    if (m_filtered && m_filter)
        visible = [this](const StoredRow &row) { return m_filter(RowView(this, &row)); };
    m_cursor.setVisible(std::move(visible));
    // On a closed set the predicate is only stored. On an open one the edit is ended before the
    // view is rebuilt, and the current row is passed along as the one to stay on.
    if (isActive()) {
        checkBrowseMode();
        m_cursor.rebuildView(m_cursor.currentRow());
        emit rowsReset();
        emit rowMoved();
    }
}

// While filtering is off the filter is only kept; setFiltered(true) puts it to use.
void RecordSet::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    if (m_filtered)
        updateVisible();
}

void RecordSet::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    updateVisible();
}

} // namespace ovra::db
