#include "RecordSet.h"

#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "Statement.h"
#include "Transaction.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace ovra::db {

struct RecordSet::Row {
    enum Status { Unchanged, Modified, Inserted, Deleted };
    QList<QVariant> values;
    QList<QVariant> original; // as read or last applied; set once the row changes
    std::vector<bool> unloaded;
    quint64 id = 0;
    Status status = Unchanged;
    bool logged = false;
};

namespace {

QString text(const char *s) { return QString::fromUtf8(s); }

DbError notEditing() { return DbError(text("Dataset not in edit or insert mode")); }

QVariant normalised(const ColumnInfo &column, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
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

QVariant RecordSet::RowView::value(int column) const
{
    return m_set->rowValue(*static_cast<const Row *>(m_row), column);
}

// ---------------------------------------------------------------- life

RecordSet::RecordSet(Connection &connection, QObject *parent) : QObject(parent), m_connection(connection) {}

RecordSet::~RecordSet() = default;

void RecordSet::setSql(const QString &sql)
{
    if (isActive())
        close();
    m_sql = sql;
}

void RecordSet::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

void RecordSet::setUpdateTable(const QString &table, const QStringList &keyColumns)
{
    m_updateTable = table;
    m_keyNames = keyColumns.isEmpty() ? QStringList{QStringLiteral("ID")} : keyColumns;
}

void RecordSet::setCachedUpdates(bool cached)
{
    if (cached != m_cached && updatesPending())
        throw DbError(text("Cannot change the update mode while changes are pending"));
    m_cached = cached;
}

void RecordSet::close()
{
    m_rows.clear();
    m_view.clear();
    m_log.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_keyColumns.clear();
    m_buffer.clear();
    m_newRow = nullptr;
    m_current = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_state = DataSetState::Inactive;
    emit rowsReset();
    emit stateChanged();
}

void RecordSet::execSql()
{
    m_connection.exec(m_sql, m_params);
}

void RecordSet::open()
{
    if (isActive())
        close();
    std::vector<ColumnInfo> columns;
    QSet<QString> names;
    bool uniqueNames = true;
    {
        Statement probe(m_connection.handle(), m_sql);
        QSet<QString> tableColumns;
        if (!m_updateTable.isEmpty())
            for (const QString &c : m_connection.tableColumns(m_updateTable))
                tableColumns.insert(c.toLower());
        for (int i = 0; i < probe.columnCount(); ++i) {
            ColumnInfo c;
            c.name = probe.columnName(i);
            c.declType = probe.columnDeclType(i);
            c.table = probe.columnTable(i);
            c.origin = probe.columnOrigin(i);
            c.kind = ColumnInfo::kindOf(c.declType);
            c.updatable = !m_updateTable.isEmpty() && c.table.compare(m_updateTable, Qt::CaseInsensitive) == 0 &&
                          tableColumns.contains(c.origin.toLower());
            c.key = c.updatable && m_keyNames.contains(c.origin, Qt::CaseInsensitive);
            c.required = m_requiredNames.contains(c.name, Qt::CaseInsensitive);
            c.readOnly = m_readOnlyNames.contains(c.name, Qt::CaseInsensitive);
            if (names.contains(c.name.toLower()))
                uniqueNames = false;
            names.insert(c.name.toLower());
            columns.push_back(c);
        }
    }
    for (int i = 0; i < int(m_lookupDefinitions.size()); ++i) {
        ColumnInfo c;
        c.name = m_lookupDefinitions[size_t(i)].name;
        c.kind = ColumnKind::Other;
        c.lookup = i;
        columns.push_back(c);
    }
    m_columns = std::move(columns);
    m_columnIndex.clear();
    for (int i = int(m_columns.size()) - 1; i >= 0; --i)
        m_columnIndex.insert(m_columns[size_t(i)].name, i);
    m_keyColumns.clear();
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[size_t(i)].key)
            m_keyColumns.push_back(i);

    // Long columns of an updatable set are read when first used, so a list of
    // records with photographs and documents opens at the speed of the rest.
    QStringList selected;
    bool anyLazy = false;
    const bool canLazy = m_lazyLong && uniqueNames && !m_keyColumns.empty() &&
                         int(m_keyColumns.size()) == m_keyNames.size();
    for (auto &c : m_columns) {
        if (c.lookup >= 0)
            continue;
        c.lazy = canLazy && c.updatable && c.isLong();
        anyLazy = anyLazy || c.lazy;
        selected << (c.lazy ? QStringLiteral("NULL") : Connection::quoteIdentifier(c.name));
    }
    const int stored = columnCount() - int(m_lookupDefinitions.size());
    selected = selected.mid(0, stored);
    const QString sql = anyLazy ? QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) +
                                      QStringLiteral(" FROM (") + m_sql + QLatin1Char(')')
                                : m_sql;

    m_sortColumn = m_sortName.isEmpty() ? -1 : columnIndex(m_sortName);
    Statement statement(m_connection.handle(), sql);
    statement.bindAll(m_params);
    const int n = columnCount();
    while (statement.step()) {
        auto row = std::make_unique<Row>();
        row->id = m_nextRowId++;
        row->values.reserve(n);
        for (int i = 0; i < stored; ++i)
            row->values.append(statement.value(i));
        for (int i = stored; i < n; ++i)
            row->values.append(QVariant());
        if (anyLazy) {
            row->unloaded.resize(size_t(n), false);
            for (int i = 0; i < n; ++i)
                row->unloaded[size_t(i)] = m_columns[size_t(i)].lazy;
        }
        m_rows.push_back(std::move(row));
    }
    m_state = DataSetState::Browse;
    rebuildView(nullptr);
    emit rowsReset();
    emit stateChanged();
    runHooks(RecordSetHook::AfterOpen);
}

void RecordSet::reopen()
{
    const int index = m_current;
    QVariantMap key;
    if (Row *row = currentRow())
        for (int k : m_keyColumns)
            key.insert(m_columns[size_t(k)].name, row->values[k]);
    if (updatesPending())
        throw DbError(text("Cannot refresh while changes are pending"));
    open();
    if (!key.isEmpty()) {
        const QString firstKey = key.firstKey();
        if (key.size() == 1 && locate(firstKey, key.first()))
            return;
    }
    if (index >= 0 && !m_view.empty())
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
}

RecordSet::Row *RecordSet::currentRow() const
{
    return m_current >= 0 && m_current < int(m_view.size()) ? m_view[size_t(m_current)] : nullptr;
}

void RecordSet::rebuildView(const Row *keep)
{
    m_view.clear();
    for (const auto &row : m_rows) {
        if (row->status == Row::Deleted)
            continue;
        if (m_filtered && m_filter && row.get() != m_newRow && !m_filter(RowView(this, row.get())))
            continue;
        m_view.push_back(row.get());
    }
    sortView();
    int index = m_view.empty() ? -1 : 0;
    if (keep) {
        auto it = std::find(m_view.begin(), m_view.end(), keep);
        if (it != m_view.end())
            index = int(it - m_view.begin());
    }
    m_current = index;
    m_bof = true;
    m_eof = m_view.empty();
}

void RecordSet::sortView()
{
    if (m_sortColumn < 0)
        return;
    const int c = m_sortColumn;
    std::stable_sort(m_view.begin(), m_view.end(), [c](const Row *a, const Row *b) {
        // rows without a number yet (a new row) stay after the numbered ones
        const QVariant &x = a->values[c];
        const QVariant &y = b->values[c];
        if (x.isNull() || y.isNull())
            return !x.isNull() && y.isNull();
        return x.toLongLong() < y.toLongLong();
    });
}

void RecordSet::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    emit rowMoved();
    runHooks(RecordSetHook::AfterScroll);
}

void RecordSet::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void RecordSet::last()
{
    checkActive();
    checkBrowseMode();
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void RecordSet::next()
{
    checkActive();
    checkBrowseMode();
    if (m_current + 1 < int(m_view.size())) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void RecordSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void RecordSet::moveTo(int index)
{
    checkActive();
    checkBrowseMode();
    if (index < 0 || index >= int(m_view.size()))
        throw DbError(text("Record index out of range"));
    setCurrent(index);
    m_bof = m_eof = false;
}

bool RecordSet::sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

bool RecordSet::matches(const QVariant &have, const QVariant &want, int options)
{
    if (have.isNull() || want.isNull())
        return have.isNull() && want.isNull();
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

bool RecordSet::locate(const QString &column, const QVariant &value, int options)
{
    checkActive();
    const int c = requireColumn(column);
    checkBrowseMode();
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (matches(rowValue(*m_view[size_t(i)], c), value, options)) {
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

RecordSet::Bookmark RecordSet::bookmark() const
{
    const Row *row = currentRow();
    return row ? row->id : 0;
}

bool RecordSet::bookmarkValid(Bookmark bookmark) const
{
    return std::any_of(m_view.begin(), m_view.end(), [&](const Row *r) { return r->id == bookmark; });
}

bool RecordSet::gotoBookmark(Bookmark bookmark)
{
    checkActive();
    checkBrowseMode();
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (m_view[size_t(i)]->id == bookmark) {
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- values

void RecordSet::loadLong(Row &row, int column) const
{
    if (row.unloaded.empty() || !row.unloaded[size_t(column)])
        return;
    const ColumnInfo &c = m_columns[size_t(column)];
    Statement statement(m_connection.handle(), QStringLiteral("SELECT ") + Connection::quoteIdentifier(c.origin) +
                                                    QStringLiteral(" FROM ") +
                                                    Connection::quoteIdentifier(m_updateTable) +
                                                    QStringLiteral(" WHERE ") + keyCondition());
    statement.bindAll(keyParams(row));
    const QVariant v = statement.step() ? statement.value(0) : QVariant();
    row.values[column] = v;
    if (!row.original.isEmpty())
        row.original[column] = v;
    row.unloaded[size_t(column)] = false;
}

QVariant RecordSet::rowValue(const Row &row, int column) const
{
    if (column < 0 || column >= columnCount())
        throw DbError(text("Column index out of range"));
    if (m_columns[size_t(column)].lookup >= 0)
        return lookupValue(row, m_columns[size_t(column)]);
    loadLong(const_cast<Row &>(row), column);
    return row.values[column];
}

QVariant RecordSet::lookupValue(const Row &row, const ColumnInfo &column) const
{
    const LookupDefinition &d = m_lookupDefinitions[size_t(column.lookup)];
    const int key = columnIndex(d.keyColumn);
    if (key < 0 || !d.list || !d.list->isActive())
        return {};
    const QVariant &keyValue = (&row == currentRow() && (m_state == DataSetState::Edit || m_state == DataSetState::Insert))
                                   ? m_buffer[key]
                                   : row.values[key];
    if (keyValue.isNull())
        return {};
    const int listKey = d.list->columnIndex(d.listKey);
    const int listResult = d.list->columnIndex(d.listResult);
    if (listKey < 0 || listResult < 0)
        return {};
    for (int r = 0; r < d.list->recordCount(); ++r)
        if (matches(d.list->valueAt(r, listKey), keyValue, 0))
            return d.list->valueAt(r, listResult);
    return {};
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
        const Row *row = currentRow();
        return row ? lookupValue(*row, m_columns[size_t(column)]) : QVariant();
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (!m_bufferLoaded[size_t(column)]) {
            Row *row = currentRow();
            loadLong(*row, column);
            auto *self = const_cast<RecordSet *>(this);
            self->m_buffer[column] = row->values[column];
            self->m_bufferLoaded[size_t(column)] = true;
        }
        return m_buffer[column];
    }
    const Row *row = currentRow();
    return row ? rowValue(*row, column) : QVariant();
}

bool RecordSet::isNull(const QString &column) const { return value(column).isNull(); }

QVariant RecordSet::valueAt(int index, int column) const
{
    if (index == m_current && (m_state == DataSetState::Edit || m_state == DataSetState::Insert))
        return value(column);
    if (index < 0 || index >= int(m_view.size()))
        return {};
    return rowValue(*m_view[size_t(index)], column);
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
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw notEditing();
    if (column < 0 || column >= columnCount())
        throw DbError(text("Column index out of range"));
    if (m_columns[size_t(column)].lookup >= 0 || m_columns[size_t(column)].readOnly)
        throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(m_columns[size_t(column)].name));
    const QVariant v = normalised(m_columns[size_t(column)], value);
    if (!m_bufferLoaded[size_t(column)])
        this->value(column); // the row must know its old value to compare and to cancel
    if (sameValue(m_buffer[column], v))
        return;
    m_buffer[column] = v;
    m_modified = true;
    emit fieldChanged(column);
    emit rowChanged(m_current);
    const QString &name = m_columns[size_t(column)].name;
    for (auto &[hookColumn, hook] : m_fieldHooks)
        if (hookColumn.compare(name, Qt::CaseInsensitive) == 0)
            hook(*this, column);
}

// ---------------------------------------------------------------- editing

void RecordSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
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
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void RecordSet::edit()
{
    checkCanModify();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    Row *row = currentRow();
    if (!row) {
        append(); // editing an empty set starts a new row, as users expect
        return;
    }
    runHooks(RecordSetHook::BeforeEdit);
    m_buffer = row->values;
    m_bufferLoaded.assign(size_t(columnCount()), true);
    for (size_t i = 0; i < row->unloaded.size(); ++i)
        m_bufferLoaded[i] = !row->unloaded[i];
    m_modified = false;
    setState(DataSetState::Edit);
}

void RecordSet::beginEdit(bool append)
{
    checkCanModify();
    checkBrowseMode();
    runHooks(RecordSetHook::BeforeInsert);
    auto row = std::make_unique<Row>();
    row->id = m_nextRowId++;
    for (int i = 0; i < columnCount(); ++i)
        row->values.append(QVariant());
    row->status = Row::Inserted;
    Row *raw = row.get();
    const Row *before = append ? nullptr : currentRow();
    if (before) {
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.get() == before; });
        m_rows.insert(it, std::move(row));
    } else {
        m_rows.push_back(std::move(row));
    }
    m_newRow = raw;
    rebuildView(raw);
    m_bof = m_eof = false;
    m_buffer = raw->values;
    m_bufferLoaded.assign(size_t(columnCount()), true);
    setState(DataSetState::Insert);
    emit rowsReset();
    emit rowMoved();
    try {
        runHooks(RecordSetHook::OnNewRecord);
    } catch (...) {
        cancel();
        throw;
    }
    m_modified = false;
    runHooks(RecordSetHook::AfterInsert);
    runHooks(RecordSetHook::AfterScroll);
}

void RecordSet::append() { beginEdit(true); }
void RecordSet::insert() { beginEdit(false); }

void RecordSet::validateRequired() const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (!m_columns[size_t(i)].required)
            continue;
        const QVariant &v = m_buffer[i];
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            throw DbError(QStringLiteral("Field '%1' must have a value").arg(m_columns[size_t(i)].name));
    }
}

void RecordSet::post()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    runHooks(RecordSetHook::BeforePost);
    validateRequired();
    Row *row = currentRow();
    const bool inserting = m_state == DataSetState::Insert;
    if (m_cached) {
        if (!inserting && row->original.isEmpty())
            row->original = row->values;
        for (int i = 0; i < columnCount(); ++i)
            if (m_bufferLoaded[size_t(i)])
                row->values[i] = m_buffer[i];
        if (!inserting && row->status == Row::Unchanged)
            row->status = Row::Modified;
        logChange(row);
    } else {
        qint64 newKey = 0;
        write(*row, inserting ? WriteKind::Insert : WriteKind::Update, m_buffer, &newKey);
        for (int i = 0; i < columnCount(); ++i)
            if (m_bufferLoaded[size_t(i)])
                row->values[i] = m_buffer[i];
        if (inserting)
            adoptNewKey(*row, newKey);
        row->status = Row::Unchanged;
        row->original.clear();
    }
    m_newRow = nullptr;
    m_modified = false;
    m_buffer.clear();
    setState(DataSetState::Browse);
    if (m_sortColumn >= 0) {
        rebuildView(row);
        m_bof = m_eof = false;
        emit rowsReset();
    } else {
        emit rowChanged(m_current);
    }
    runHooks(RecordSetHook::AfterPost);
}

void RecordSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    const bool inserting = m_state == DataSetState::Insert;
    m_buffer.clear();
    m_modified = false;
    if (inserting) {
        Row *row = m_newRow;
        m_newRow = nullptr;
        const int index = m_current;
        dropRow(row);
        rebuildView(nullptr);
        if (!m_view.empty())
            m_current = std::min(index, int(m_view.size()) - 1);
        m_eof = m_view.empty();
        setState(DataSetState::Browse);
        emit rowsReset();
        emit rowMoved();
    } else {
        setState(DataSetState::Browse);
        emit rowChanged(m_current);
    }
    runHooks(RecordSetHook::AfterCancel);
}

void RecordSet::remove()
{
    checkCanModify();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    Row *row = currentRow();
    if (!row)
        throw DbError(text("Cannot perform this operation on an empty dataset"));
    runHooks(RecordSetHook::BeforeDelete);
    const int index = m_current;
    if (m_cached) {
        if (row->status == Row::Inserted) {
            m_log.erase(std::remove(m_log.begin(), m_log.end(), row), m_log.end());
            dropRow(row);
        } else {
            if (row->original.isEmpty())
                row->original = row->values;
            row->status = Row::Deleted;
            logChange(row);
        }
    } else {
        write(*row, WriteKind::Delete, row->values, nullptr);
        dropRow(row);
    }
    rebuildView(nullptr);
    if (!m_view.empty()) {
        m_current = std::min(index, int(m_view.size()) - 1);
        m_eof = false;
    }
    emit rowsReset();
    emit rowMoved();
    runHooks(RecordSetHook::AfterDelete);
}

void RecordSet::dropRow(Row *row)
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.get() == row; });
    if (it != m_rows.end())
        m_rows.erase(it);
}

void RecordSet::logChange(Row *row)
{
    if (!row->logged) {
        row->logged = true;
        m_log.push_back(row);
    }
}

// ---------------------------------------------------------------- writing

QString RecordSet::keyCondition() const
{
    QStringList parts;
    for (size_t k = 0; k < m_keyColumns.size(); ++k)
        parts << Connection::quoteIdentifier(m_columns[size_t(m_keyColumns[k])].origin) + QStringLiteral(" IS :k") +
                     QString::number(k);
    return parts.join(QStringLiteral(" AND "));
}

QVariantMap RecordSet::keyParams(const Row &row) const
{
    const QList<QVariant> &source = row.original.isEmpty() ? row.values : row.original;
    QVariantMap params;
    for (size_t k = 0; k < m_keyColumns.size(); ++k)
        params.insert(QStringLiteral("k") + QString::number(k), source[m_keyColumns[k]]);
    return params;
}

void RecordSet::write(Row &row, WriteKind kind, const QList<QVariant> &values, qint64 *newKey)
{
    if (m_keyColumns.empty() || int(m_keyColumns.size()) != m_keyNames.size())
        throw DbError(QStringLiteral("Insufficient key column information for updating or refreshing: %1")
                          .arg(m_updateTable));
    const QString table = Connection::quoteIdentifier(m_updateTable);
    QVariantMap params;
    QString sql;
    if (kind == WriteKind::Insert) {
        QStringList names, holders;
        for (int i = 0; i < columnCount(); ++i) {
            const ColumnInfo &c = m_columns[size_t(i)];
            if (!c.updatable || values[i].isNull() || (m_engineKeys && c.key))
                continue; // left to the table's default or the engine
            names << Connection::quoteIdentifier(c.origin);
            holders << QStringLiteral(":v") + QString::number(i);
            params.insert(QStringLiteral("v") + QString::number(i), values[i]);
        }
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, names.join(QLatin1Char(',')), holders.join(QLatin1Char(',')));
        m_connection.exec(sql, params);
        if (newKey)
            *newKey = m_connection.lastInsertId();
        return;
    }
    params = keyParams(row);
    if (kind == WriteKind::Update) {
        const QList<QVariant> &before = row.original.isEmpty() ? row.values : row.original;
        QStringList sets;
        for (int i = 0; i < columnCount(); ++i) {
            const ColumnInfo &c = m_columns[size_t(i)];
            // a long value never read was never changed either
            if (!c.updatable || (!row.unloaded.empty() && row.unloaded[size_t(i)]))
                continue;
            if (sameValue(before[i], values[i]))
                continue;
            sets << Connection::quoteIdentifier(c.origin) + QStringLiteral(" = :v") + QString::number(i);
            params.insert(QStringLiteral("v") + QString::number(i), values[i]);
        }
        if (sets.isEmpty())
            return;
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1Char(',')), keyCondition());
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, keyCondition());
    }
    if (m_connection.exec(sql, params) == 0)
        throw DbError(text("Row cannot be located for updating. Some values may have been changed since it was "
                           "last read."));
}

void RecordSet::adoptNewKey(Row &row, qint64 key)
{
    if (m_keyColumns.size() != 1)
        return;
    const int k = m_keyColumns.front();
    if (row.values[k].isNull() || m_engineKeys)
        row.values[k] = qlonglong(key);
}

bool RecordSet::updatesPending() const
{
    return !m_log.empty() || (m_cached && (m_state == DataSetState::Edit || m_state == DataSetState::Insert) && m_modified);
}

int RecordSet::changeCount() const { return int(m_log.size()); }

void RecordSet::applyUpdates()
{
    checkActive();
    checkBrowseMode();
    if (m_log.empty())
        return;
    // Every change of this set goes in one transaction: a failing row leaves
    // the database as it was and the whole log still pending.
    {
        Transaction transaction(m_connection);
        writeUpdates();
        transaction.commit();
    }
    commitUpdates();
}

void RecordSet::writeUpdates()
{
    checkActive();
    m_writtenKeys.clear();
    Transaction transaction(m_connection);
    for (Row *row : m_log) {
        switch (row->status) {
        case Row::Inserted: {
            qint64 key = 0;
            write(*row, WriteKind::Insert, row->values, &key);
            m_writtenKeys.emplace_back(row, key);
            break;
        }
        case Row::Modified:
            write(*row, WriteKind::Update, row->values, nullptr);
            break;
        case Row::Deleted:
            write(*row, WriteKind::Delete, row->values, nullptr);
            break;
        case Row::Unchanged:
            break;
        }
    }
    transaction.commit();
}

void RecordSet::commitUpdates()
{
    for (auto &[row, key] : m_writtenKeys)
        adoptNewKey(*row, key);
    m_writtenKeys.clear();
    std::vector<Row *> deleted;
    for (Row *row : m_log) {
        if (row->status == Row::Deleted)
            deleted.push_back(row);
        row->status = Row::Unchanged;
        row->original.clear();
        row->logged = false;
    }
    m_log.clear();
    for (Row *row : deleted)
        dropRow(row);
    const Row *keep = currentRow();
    rebuildView(keep);
    emit rowsReset();
}

void RecordSet::cancelUpdates()
{
    checkActive();
    cancel();
    const Row *keep = currentRow();
    std::vector<Row *> inserted;
    for (Row *row : m_log) {
        if (row->status == Row::Inserted) {
            inserted.push_back(row);
            continue;
        }
        if (!row->original.isEmpty())
            row->values = row->original;
        row->original.clear();
        row->status = Row::Unchanged;
        row->logged = false;
    }
    m_log.clear();
    for (Row *row : inserted) {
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
