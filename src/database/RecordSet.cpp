#include "RecordSet.h"

#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "LookupIndex.h"
#include "NullRule.h"
#include "ResultShape.h"
#include "Statement.h"
#include "TableWriter.h"
#include "Transaction.h"

#include <QDateTime>

#include <algorithm>

namespace ovra::db {

// Inserted rows as the database stored them, taken over once the save commits.
struct RecordSet::Written {
    ChangeLog::Inserted inserted;
};

namespace {

QString text(const char *s) { return QString::fromUtf8(s); }

DbError notEditing() { return DbError(text("Dataset not in edit or insert mode")); }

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

} // namespace

// ---------------------------------------------------------------- RowView

QVariant RecordSet::RowView::value(const QString &column) const { return value(m_set->requireColumn(column)); }

QVariant RecordSet::RowView::value(int column) const { return m_set->rowValue(*m_row, column); }

// ---------------------------------------------------------------- life

RecordSet::RecordSet(Connection &connection, QObject *parent) : QObject(parent), m_connection(connection) {}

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

void RecordSet::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

void RecordSet::setUpdateTable(const QString &table, const QStringList &keyColumns)
{
    m_updateTable = table;
    m_keyNames = keyColumns.isEmpty() ? QStringList{QStringLiteral("ID")} : keyColumns;
    m_writer.reset();
}

void RecordSet::setEngineAssignedKeys(bool engine)
{
    m_engineKeys = engine;
    m_writer.reset();
}

void RecordSet::setCachedUpdates(bool cached)
{
    if (cached != m_cached && updatesPending())
        throw DbError(text("Cannot change the update mode while changes are pending"));
    m_cached = cached;
}

TableWriter &RecordSet::writer() const
{
    if (!m_writer) {
        auto *self = const_cast<RecordSet *>(this);
        self->m_writer = std::make_unique<TableWriter>(m_connection, m_updateTable, m_columns, m_keyColumns,
                                                       int(m_keyNames.size()), m_engineKeys);
    }
    return *m_writer;
}

void RecordSet::close()
{
    m_store.clear();
    m_log.clear();
    m_lookups.clear();
    m_writer.reset();
    m_columns.clear();
    m_columnIndex.clear();
    m_keyColumns.clear();
    m_cursor.reset();
    m_awaiting = 0;
    ++m_generation;
    emit rowsReset();
    emit stateChanged();
}

void RecordSet::execSql() { m_connection.exec(m_sql, m_params); }

void RecordSet::open()
{
    if (m_awaiting)
        throw DbError(text("Cannot refresh while changes are being saved"));
    // Everything is built aside: a failing statement leaves the set as it was.
    ResultShape::Wanted wanted{m_updateTable, m_keyNames, m_requiredNames, m_readOnlyNames, {}, m_lazyLong, m_eager};
    for (const LookupDefinition &d : m_lookupDefinitions)
        wanted.lookupNames << d.name;
    ResultShape shape = ResultShape::probe(m_connection, m_sql, wanted);
    std::vector<ColumnInfo> &columns = shape.columns;
    const int stored = shape.stored;
    const bool anyLazy = shape.anyLazy;

    RowStore rows;
    Statement statement(m_connection, shape.readingSql);
    statement.bindAll(m_params);
    const int n = int(columns.size());
    quint64 nextId = m_nextRowId;
    while (statement.step()) {
        auto row = std::make_unique<StoredRow>();
        row->id = nextId++;
        row->values.reserve(n);
        for (int i = 0; i < stored; ++i)
            row->values.append(statement.value(i));
        for (int i = stored; i < n; ++i)
            row->values.append(QVariant());
        if (anyLazy) {
            row->unloaded.resize(size_t(n), false);
            for (int i = 0; i < n; ++i)
                row->unloaded[size_t(i)] = columns[size_t(i)].lazy;
        }
        rows.add(std::move(row));
    }
    m_nextRowId = nextId;

    // nothing below fails: the new rows take the place of the old
    m_store.swap(rows);
    m_log.clear();
    m_cursor.reset();
    m_writer.reset();
    m_columns = std::move(columns);
    m_keyColumns = std::move(shape.keyColumns);
    m_columnIndex.clear();
    for (int i = int(m_columns.size()) - 1; i >= 0; --i)
        m_columnIndex.insert(m_columns[size_t(i)].name, i);
    m_lookups.clear();
    for (const LookupDefinition &d : m_lookupDefinitions)
        m_lookups.push_back(std::make_unique<LookupIndex>(d.list, d.listKey, d.listResult));
    m_sortColumn = m_sortName.isEmpty() ? -1 : columnIndex(m_sortName);
    ++m_generation;
    m_cursor.state = DataSetState::Browse;
    rebuildView(nullptr);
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
    if (m_cached && updatesPending())
        throw DbError(text("Cannot refresh while changes are pending"));
    checkBrowseMode();
    if (!m_log.empty())
        throw DbError(text("Cannot refresh while changes are pending"));
    const int index = m_cursor.current;
    QVariantMap key;
    if (StoredRow *row = currentRow())
        for (int k : m_keyColumns)
            key.insert(m_columns[size_t(k)].name, row->values[k]);
    open();
    if (key.size() == 1 && locate(key.firstKey(), key.first()))
        return;
    if (index >= 0 && !m_store.empty())
        setCurrent(std::min(index, recordCount() - 1));
}

// ---------------------------------------------------------------- columns

int RecordSet::columnIndex(const QString &name) const
{
    auto it = m_columnIndex.constFind(name);
    if (it != m_columnIndex.constEnd())
        return it.value();
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RecordSet::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

QStringList RecordSet::columnNames() const
{
    QStringList names;
    for (const auto &c : m_columns)
        names << c.name;
    return names;
}

void RecordSet::setColumnReadOnly(const QString &column)
{
    m_readOnlyNames << column;
    const int i = columnIndex(column);
    if (i >= 0)
        m_columns[size_t(i)].readOnly = true;
}

void RecordSet::setRequired(const QString &column, bool required)
{
    m_requiredNames.removeAll(column);
    if (required)
        m_requiredNames << column;
    const int i = columnIndex(column);
    if (i >= 0)
        m_columns[size_t(i)].required = required;
}

// ---------------------------------------------------------------- rows

void RecordSet::checkActive() const
{
    if (!isActive())
        throw DbError(text("Cannot perform this operation on a closed dataset"));
}

void RecordSet::checkCanModify() const
{
    checkActive();
    if (m_readOnly || m_updateTable.isEmpty())
        throw DbError(text("Cannot modify a read-only dataset"));
    if (m_awaiting)
        throw DbError(text("Cannot modify a dataset while its changes are being saved"));
}

void RecordSet::rebuildView(const StoredRow *keep)
{
    RowStore::Visible visible;
    if (m_filtered && m_filter)
        visible = [this](const StoredRow &row) { return &row == m_cursor.newRow || m_filter(RowView(this, &row)); };
    m_store.rebuildView(visible, m_sortColumn);
    int index = m_store.empty() ? -1 : 0;
    if (keep) {
        const int kept = m_store.indexOf(keep);
        if (kept >= 0)
            index = kept;
    }
    m_cursor.current = index;
    m_cursor.bof = true;
    m_cursor.eof = m_store.empty();
}

void RecordSet::setCurrent(int index)
{
    if (index == m_cursor.current)
        return;
    m_cursor.current = index;
    emit rowMoved();
    runHooks(RecordSetHook::AfterScroll);
}

void RecordSet::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_store.empty() ? -1 : 0);
    m_cursor.bof = true;
    m_cursor.eof = m_store.empty();
}

void RecordSet::last()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_store.count() - 1);
    m_cursor.eof = true;
    m_cursor.bof = m_store.empty();
}

void RecordSet::next()
{
    checkActive();
    checkBrowseMode();
    if (m_cursor.current + 1 < m_store.count()) {
        setCurrent(m_cursor.current + 1);
        m_cursor.bof = m_cursor.eof = false;
    } else {
        m_cursor.eof = true;
    }
}

void RecordSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_cursor.current > 0) {
        setCurrent(m_cursor.current - 1);
        m_cursor.bof = m_cursor.eof = false;
    } else {
        m_cursor.bof = true;
    }
}

void RecordSet::moveTo(int index)
{
    checkActive();
    checkBrowseMode();
    if (index < 0 || index >= m_store.count())
        throw DbError(text("Record index out of range"));
    setCurrent(index);
    m_cursor.bof = m_cursor.eof = false;
}

bool RecordSet::sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = NullRule::isNull(a);
    const bool bNull = NullRule::isNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

bool RecordSet::matches(const QVariant &have, const QVariant &want, int options)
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
    if (numeric && !(options & PartialKey)) {
        bool ok = false;
        const double w = want.toDouble(&ok);
        if (ok)
            return have.toDouble() == w;
    }
    const QString h = have.toString();
    const QString w = want.toString();
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return (options & PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
}

int RecordSet::find(const QString &column, const QVariant &value, int options) const
{
    checkActive();
    const int c = requireColumn(column);
    for (int i = 0; i < m_store.count(); ++i)
        if (matches(valueAt(i, c), value, options))
            return i;
    return -1;
}

bool RecordSet::locate(const QString &column, const QVariant &value, int options)
{
    checkActive();
    requireColumn(column);
    checkBrowseMode();
    const int i = find(column, value, options);
    if (i < 0)
        return false;
    setCurrent(i);
    m_cursor.bof = m_cursor.eof = false;
    return true;
}

RecordSet::Bookmark RecordSet::bookmark() const
{
    const StoredRow *row = currentRow();
    return row ? row->id : 0;
}

bool RecordSet::bookmarkValid(Bookmark bookmark) const
{
    for (int i = 0; i < m_store.count(); ++i)
        if (m_store.at(i)->id == bookmark)
            return true;
    return false;
}

bool RecordSet::gotoBookmark(Bookmark bookmark)
{
    checkActive();
    checkBrowseMode();
    for (int i = 0; i < m_store.count(); ++i) {
        if (m_store.at(i)->id == bookmark) {
            setCurrent(i);
            m_cursor.bof = m_cursor.eof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- values

void RecordSet::loadLong(StoredRow &row, int column) const
{
    if (!row.isUnloaded(column))
        return;
    const QVariant v = writer().readLong(row, column);
    row.values[column] = v;
    if (!row.original.isEmpty())
        row.original[column] = v;
    row.unloaded[size_t(column)] = false;
}

void RecordSet::loadLongColumn(int column) const
{
    // a grid shows the column for many rows: one statement reads it for all
    QHash<QString, QVariant> byKey;
    for (auto &[key, value] : writer().readLongColumn(m_sql, m_params, column))
        byKey.insert(key, value);
    for (const auto &row : m_store.rows()) {
        if (!row->isUnloaded(column))
            continue;
        auto it = byKey.constFind(writer().keyText(row->stored()));
        if (it == byKey.constEnd())
            continue; // read on its own when used
        row->values[column] = it.value();
        if (!row->original.isEmpty())
            row->original[column] = it.value();
        row->unloaded[size_t(column)] = false;
    }
}

QVariant RecordSet::rowValue(const StoredRow &row, int column) const
{
    if (column < 0 || column >= columnCount())
        throw DbError(text("Column index out of range"));
    if (m_columns[size_t(column)].lookup >= 0)
        return lookupValue(row, m_columns[size_t(column)]);
    loadLong(const_cast<StoredRow &>(row), column);
    return row.values[column];
}

QVariant RecordSet::lookupValue(const StoredRow &row, const ColumnInfo &column) const
{
    const LookupDefinition &d = m_lookupDefinitions[size_t(column.lookup)];
    const int key = columnIndex(d.keyColumn);
    if (key < 0 || size_t(column.lookup) >= m_lookups.size())
        return {};
    const QVariant &keyValue =
        (&row == currentRow() && m_cursor.editing()) ? m_cursor.value(key) : row.values[key];
    return m_lookups[size_t(column.lookup)]->value(keyValue);
}

void RecordSet::addLookupColumn(const QString &name, const QString &keyColumn, RecordSet *list, const QString &listKey,
                                const QString &listResult)
{
    m_lookupDefinitions.push_back({name, keyColumn, list, listKey, listResult});
}

QVariant RecordSet::value(int column) const
{
    if (column < 0 || column >= columnCount())
        throw DbError(text("Column index out of range"));
    if (m_columns[size_t(column)].lookup >= 0) {
        const StoredRow *row = currentRow();
        return row ? lookupValue(*row, m_columns[size_t(column)]) : QVariant();
    }
    if (m_cursor.editing()) {
        if (!m_cursor.loaded(column)) {
            StoredRow *row = currentRow();
            loadLong(*row, column);
            const_cast<RecordCursor &>(m_cursor).load(column, row->values[column]);
        }
        return m_cursor.value(column);
    }
    const StoredRow *row = currentRow();
    return row ? rowValue(*row, column) : QVariant();
}

bool RecordSet::isNull(const QString &column) const { return NullRule::isNull(value(column)); }

QVariant RecordSet::valueAt(int index, int column) const
{
    if (index == m_cursor.current && m_cursor.editing())
        return value(column);
    if (index < 0 || index >= m_store.count())
        return {};
    const StoredRow &row = *m_store.at(index);
    if (column >= 0 && column < columnCount() && row.isUnloaded(column))
        loadLongColumn(column);
    return rowValue(row, column);
}

Field RecordSet::field(const QString &column) { return Field(this, requireColumn(column)); }

Field RecordSet::field(int column)
{
    if (column < 0 || column >= columnCount())
        throw DbError(text("Column index out of range"));
    return Field(this, column);
}

void RecordSet::setValue(int column, const QVariant &value)
{
    if (!m_cursor.editing())
        throw notEditing();
    if (column < 0 || column >= columnCount())
        throw DbError(text("Column index out of range"));
    const ColumnInfo &c = m_columns[size_t(column)];
    // what cannot be written is refused, not kept in memory and lost
    if (c.lookup >= 0 || c.readOnly || !c.updatable)
        throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(c.name));
    const QVariant v = normalised(c, value);
    if (!m_cursor.loaded(column))
        this->value(column); // the row must know its old value to compare and to cancel
    if (sameValue(m_cursor.value(column), v))
        return;
    m_cursor.setValue(column, v);
    m_cursor.modified = true;
    emit fieldChanged(column);
    emit rowChanged(m_cursor.current);
    const QString &name = c.name;
    for (auto &[hookColumn, hook] : m_fieldHooks)
        if (hookColumn.compare(name, Qt::CaseInsensitive) == 0)
            hook(*this, column);
}

// ---------------------------------------------------------------- editing

void RecordSet::setState(DataSetState state)
{
    if (m_cursor.state == state)
        return;
    m_cursor.state = state;
    emit stateChanged();
}

void RecordSet::runHooks(RecordSetHook kind)
{
    for (auto &[k, hook] : m_hooks)
        if (k == kind)
            hook(*this);
}

void RecordSet::addHook(RecordSetHook kind, Hook hook) { m_hooks.emplace_back(kind, std::move(hook)); }

void RecordSet::addFieldHook(const QString &column, FieldHook hook) { m_fieldHooks.emplace_back(column, std::move(hook)); }

void RecordSet::checkBrowseMode()
{
    if (m_cursor.editing()) {
        if (m_cursor.modified)
            post();
        else
            cancel();
    }
}

void RecordSet::edit()
{
    checkCanModify();
    if (m_cursor.editing())
        return;
    StoredRow *row = currentRow();
    if (!row) {
        append(); // editing an empty set starts a new row, as users expect
        return;
    }
    runHooks(RecordSetHook::BeforeEdit);
    m_cursor.beginEdit(*row);
    setState(DataSetState::Edit);
}

void RecordSet::beginEdit(bool append)
{
    checkCanModify();
    checkBrowseMode();
    runHooks(RecordSetHook::BeforeInsert);
    auto row = std::make_unique<StoredRow>();
    row->id = m_nextRowId++;
    for (int i = 0; i < columnCount(); ++i)
        row->values.append(QVariant());
    row->status = StoredRow::Inserted;
    StoredRow *raw = m_store.add(std::move(row), append ? nullptr : currentRow());
    m_cursor.newRow = raw;
    rebuildView(raw);
    m_cursor.bof = m_cursor.eof = false;
    m_cursor.beginEdit(*raw);
    setState(DataSetState::Insert);
    emit rowsReset();
    emit rowMoved();
    try {
        runHooks(RecordSetHook::OnNewRecord);
    } catch (...) {
        cancel();
        throw;
    }
    m_cursor.modified = false;
    runHooks(RecordSetHook::AfterInsert);
    runHooks(RecordSetHook::AfterScroll);
}

void RecordSet::append() { beginEdit(true); }
void RecordSet::insert() { beginEdit(false); }

void RecordSet::validateRequired()
{
    for (int i = 0; i < columnCount(); ++i) {
        if (!m_columns[size_t(i)].required)
            continue;
        const QVariant v = value(i); // a long value not read yet is read now
        if (NullRule::isNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            throw DbError(QStringLiteral("Field '%1' must have a value").arg(m_columns[size_t(i)].name));
    }
}

void RecordSet::post()
{
    if (!m_cursor.editing())
        return;
    runHooks(RecordSetHook::BeforePost);
    validateRequired();
    StoredRow *row = currentRow();
    const bool inserting = m_cursor.state == DataSetState::Insert;
    const QList<QVariant> &buffer = m_cursor.buffer();
    if (m_cached) {
        if (!inserting && row->original.isEmpty())
            row->original = row->values;
        for (int i = 0; i < columnCount(); ++i)
            if (m_cursor.loaded(i))
                row->values[i] = buffer[i];
        if (!inserting && row->status == StoredRow::Unchanged)
            row->status = StoredRow::Modified;
        m_log.add(row);
    } else if (inserting) {
        row->values = writer().insert(buffer);
        row->status = StoredRow::Unchanged;
    } else {
        writer().update(*row, buffer);
        for (int i = 0; i < columnCount(); ++i)
            if (m_cursor.loaded(i))
                row->values[i] = buffer[i];
        row->status = StoredRow::Unchanged;
        row->original.clear();
    }
    m_cursor.newRow = nullptr;
    m_cursor.endEdit();
    setState(DataSetState::Browse);
    if (m_sortColumn >= 0) {
        rebuildView(row);
        m_cursor.bof = m_cursor.eof = false;
        emit rowsReset();
    } else {
        emit rowChanged(m_cursor.current);
    }
    runHooks(RecordSetHook::AfterPost);
}

void RecordSet::cancel()
{
    if (!m_cursor.editing())
        return;
    const bool inserting = m_cursor.state == DataSetState::Insert;
    m_cursor.endEdit();
    if (inserting) {
        StoredRow *row = m_cursor.newRow;
        m_cursor.newRow = nullptr;
        const int index = m_cursor.current;
        dropRow(row);
        rebuildView(nullptr);
        if (!m_store.empty())
            m_cursor.current = std::min(index, m_store.count() - 1);
        m_cursor.eof = m_store.empty();
        setState(DataSetState::Browse);
        emit rowsReset();
        emit rowMoved();
    } else {
        setState(DataSetState::Browse);
        emit rowChanged(m_cursor.current);
    }
    runHooks(RecordSetHook::AfterCancel);
}

void RecordSet::remove()
{
    checkCanModify();
    if (m_cursor.state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_cursor.state == DataSetState::Edit)
        cancel();
    StoredRow *row = currentRow();
    if (!row)
        throw DbError(text("Cannot perform this operation on an empty dataset"));
    runHooks(RecordSetHook::BeforeDelete);
    const int index = m_cursor.current;
    if (m_cached) {
        if (row->status == StoredRow::Inserted) {
            m_log.forget(row);
            dropRow(row);
        } else {
            if (row->original.isEmpty())
                row->original = row->values;
            row->status = StoredRow::Deleted;
            m_log.add(row);
        }
    } else {
        writer().remove(*row);
        dropRow(row);
    }
    rebuildView(nullptr);
    if (!m_store.empty()) {
        m_cursor.current = std::min(index, m_store.count() - 1);
        m_cursor.eof = false;
    }
    emit rowsReset();
    emit rowMoved();
    runHooks(RecordSetHook::AfterDelete);
}

void RecordSet::dropRow(StoredRow *row) { m_store.drop(row); }

// ---------------------------------------------------------------- cached mode

bool RecordSet::updatesPending() const
{
    return !m_log.empty() || (m_cached && m_cursor.editing() && m_cursor.modified);
}

int RecordSet::changeCount() const { return m_log.size(); }

void RecordSet::applyUpdates()
{
    checkActive();
    checkBrowseMode();
    if (m_log.empty())
        return;
    // Every change of this set goes in one transaction: a failing row leaves
    // the database as it was and the whole log still pending.
    Transaction transaction(m_connection);
    writeUpdates();
    transaction.commit();
}

void RecordSet::writeUpdates()
{
    checkActive();
    if (m_awaiting)
        throw DbError(text("Cannot modify a dataset while its changes are being saved"));
    checkBrowseMode();
    if (m_log.empty())
        return;
    auto written = std::make_shared<Written>();
    Transaction transaction(m_connection);
    written->inserted = m_log.write(writer());
    // done only when the outermost transaction commits; pending again if not
    QPointer<RecordSet> self(this);
    const quint64 generation = m_generation;
    ++m_awaiting;
    m_connection.afterOutcome(
        [self, generation, written] {
            if (self)
                self->savedOutcome(generation, true, written);
        },
        [self, generation, written] {
            if (self)
                self->savedOutcome(generation, false, written);
        });
    transaction.commit();
}

void RecordSet::savedOutcome(quint64 generation, bool committed, const std::shared_ptr<Written> &written)
{
    if (generation != m_generation)
        return; // closed or reopened since: nothing of it is left
    m_awaiting = std::max(0, m_awaiting - 1);
    if (!committed)
        return;
    for (auto &[row, values] : written->inserted)
        row->values = values;
    const StoredRow *keep = currentRow();
    for (StoredRow *row : m_log.markSaved()) {
        if (row == keep)
            keep = nullptr;
        dropRow(row);
    }
    rebuildView(keep);
    emit rowsReset();
}

void RecordSet::cancelUpdates()
{
    checkActive();
    if (m_awaiting)
        throw DbError(text("Cannot modify a dataset while its changes are being saved"));
    cancel();
    const StoredRow *keep = currentRow();
    for (StoredRow *row : m_log.revert()) {
        if (row == keep)
            keep = nullptr;
        dropRow(row);
    }
    rebuildView(keep);
    emit rowsReset();
    emit rowMoved();
}

// ---------------------------------------------------------------- filtering

void RecordSet::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    if (isActive() && m_filtered) {
        checkBrowseMode();
        rebuildView(currentRow());
        emit rowsReset();
        emit rowMoved();
    }
}

void RecordSet::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (isActive()) {
        checkBrowseMode();
        rebuildView(currentRow());
        emit rowsReset();
        emit rowMoved();
    }
}

} // namespace ovra::db
