#pragma once
#include "ColumnInfo.h"
#include "ChangeLog.h"
#include "RecordCursor.h"
#include "RowStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace ovra::db {

class Connection;
class Field;
class LookupIndex;
class TableWriter;

enum class RecordSetHook {
    AfterOpen,
    BeforeInsert,
    OnNewRecord, // defaults of a new row; its assignments do not count as a change
    AfterInsert,
    BeforeEdit,
    BeforePost, // may throw to stop the post; the row stays in editing
    AfterPost,
    BeforeDelete,
    AfterDelete,
    AfterCancel,
    AfterScroll,
};

// Rows of a SELECT held in memory, with a current row, editing and, in cached
// mode, a log of posted changes that is applied to the update table in one
// transaction or dropped. Observers follow it through the signals.
// The parts: a row store read by index, the cursor with its edit buffer,
// the change log with a table writer, and one lookup index per looked-up
// column; this class ties them together.
class RecordSet : public QObject {
    Q_OBJECT
public:
    using Bookmark = quint64;
    using Hook = std::function<void(RecordSet &)>;
    using FieldHook = std::function<void(RecordSet &, int column)>;

    class RowView {
    public:
        QVariant value(const QString &column) const;
        QVariant value(int column) const;

    private:
        friend class RecordSet;
        RowView(const RecordSet *set, const StoredRow *row) : m_set(set), m_row(row) {}
        const RecordSet *m_set;
        const StoredRow *m_row;
    };
    using Filter = std::function<bool(const RowView &)>;

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit RecordSet(Connection &connection, QObject *parent = nullptr);
    ~RecordSet() override;

    Connection &connection() const { return m_connection; }

    // --- source
    // A new statement: closes the set and forgets the values bound to the last one.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return m_params.value(name); }
    const QVariantMap &params() const { return m_params; }

    // --- where posted changes go. Keys default to "ID".
    void setUpdateTable(const QString &table, const QStringList &keyColumns = {});
    const QString &updateTable() const { return m_updateTable; }
    void setCachedUpdates(bool cached);
    bool cachedUpdates() const { return m_cached; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }
    void setLazyLongColumns(bool lazy) { m_lazyLong = lazy; }
    // Only these columns (and the keys) are read on opening; the others of
    // the update table are read by key when first used, like long values.
    // Empty: every column is read on opening.
    void setEagerColumns(const QStringList &columns) { m_eager = columns; }
    // The engine gives new rows their key; a key set in memory is temporary.
    void setEngineAssignedKeys(bool engine);
    // Rows shown in the order of this integer column, kept so as values change.
    void setSortColumn(const QString &column) { m_sortName = column; }

    // A display column: `listResult` of the row of `list` whose `listKey`
    // equals this set's `keyColumn`; null when there is none. Read only.
    void addLookupColumn(const QString &name, const QString &keyColumn, RecordSet *list, const QString &listKey,
                         const QString &listResult);

    // --- life
    void open(); // a failing open leaves the set as it was
    void close();
    // Reads the rows again, keeping the current row where it can. A changed
    // row in editing is posted first; pending cached changes refuse.
    void reopen();
    bool isActive() const { return m_cursor.state != DataSetState::Inactive; }
    void execSql(); // runs the statement without keeping rows

    // --- columns
    int columnCount() const { return int(m_columns.size()); }
    const ColumnInfo &column(int index) const { return m_columns.at(size_t(index)); }
    int columnIndex(const QString &name) const; // -1 when absent
    int requireColumn(const QString &name) const; // fails with "Field '<name>' not found"
    QStringList columnNames() const;
    void setRequired(const QString &column, bool required = true);
    void setColumnReadOnly(const QString &column);

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int index);
    bool eof() const { return m_cursor.eof; }
    bool bof() const { return m_cursor.bof; }
    bool isEmpty() const { return m_store.empty(); }
    int recordCount() const { return m_store.count(); }
    int currentIndex() const { return m_cursor.current; }
    bool locate(const QString &column, const QVariant &value, int options = 0);
    // The index of the first shown row holding `value`, -1 when none; the
    // cursor stays where it is.
    int find(const QString &column, const QVariant &value, int options = 0) const;
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    bool gotoBookmark(Bookmark bookmark);

    // --- values of the current row (the edit buffer while editing)
    Field field(const QString &column);
    Field field(int column);
    QVariant value(int column) const;
    QVariant value(const QString &column) const { return value(requireColumn(column)); }
    bool isNull(const QString &column) const;
    // Refuses a column this set cannot write: a looked-up or joined column,
    // a read-only one, one whose table column appears twice in the result.
    void setValue(int column, const QVariant &value);
    void setValue(const QString &column, const QVariant &value) { setValue(requireColumn(column), value); }
    QVariant valueAt(int index, int column) const; // any visible row, for grids

    // --- editing
    DataSetState state() const { return m_cursor.state; }
    bool modified() const { return m_cursor.modified; }
    void edit();
    void append();
    void insert();
    void post();
    void cancel();
    void remove();
    void checkBrowseMode(); // posts a changed row, drops an untouched new one

    // --- cached mode
    bool updatesPending() const;
    int changeCount() const;
    void applyUpdates();
    void cancelUpdates();
    // Writes the pending changes inside the caller's transaction. They stay
    // pending until the outermost transaction commits; a rollback keeps
    // them pending. Until then the set refuses further changes.
    void writeUpdates();
    bool awaitingSave() const { return m_awaiting != 0; }

    // --- filtering
    void setFilter(Filter filter);
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    // --- hooks
    void addHook(RecordSetHook kind, Hook hook);
    void addFieldHook(const QString &column, FieldHook hook);

signals:
    void rowMoved();
    void stateChanged();
    void fieldChanged(int column);
    void rowChanged(int index);
    void rowsReset();

private:
    struct LookupDefinition {
        QString name;
        QString keyColumn;
        QPointer<RecordSet> list;
        QString listKey;
        QString listResult;
    };
    struct Written;

    void checkActive() const;
    void checkCanModify() const;
    void runHooks(RecordSetHook kind);
    void setState(DataSetState state);
    void rebuildView(const StoredRow *keep);
    void setCurrent(int index);
    StoredRow *currentRow() const { return m_store.find(m_cursor.current); }
    void loadLong(StoredRow &row, int column) const;
    void loadLongColumn(int column) const;
    QVariant rowValue(const StoredRow &row, int column) const;
    void beginEdit(bool append);
    void validateRequired();
    void dropRow(StoredRow *row);
    void savedOutcome(quint64 generation, bool committed, const std::shared_ptr<Written> &written);
    static bool sameValue(const QVariant &a, const QVariant &b);
    static bool matches(const QVariant &have, const QVariant &want, int options);
    QVariant lookupValue(const StoredRow &row, const ColumnInfo &column) const;
    TableWriter &writer() const;

    Connection &m_connection;
    QString m_sql;
    QVariantMap m_params;
    QString m_updateTable;
    QStringList m_keyNames;
    bool m_cached = false;
    bool m_readOnly = false;
    bool m_lazyLong = true;
    QStringList m_eager;
    bool m_engineKeys = false;
    QString m_sortName;
    int m_sortColumn = -1;
    std::vector<LookupDefinition> m_lookupDefinitions;
    std::vector<std::unique_ptr<LookupIndex>> m_lookups; // one per definition, while open

    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_columnIndex;
    QStringList m_requiredNames;
    QStringList m_readOnlyNames;
    std::vector<int> m_keyColumns;

    RowStore m_store;
    RecordCursor m_cursor;
    ChangeLog m_log;
    std::unique_ptr<TableWriter> m_writer;
    quint64 m_nextRowId = 1;
    quint64 m_generation = 0; // changes with every open and close
    int m_awaiting = 0;       // writes waiting for the outermost commit

    Filter m_filter;
    bool m_filtered = false;

    std::vector<std::pair<RecordSetHook, Hook>> m_hooks;
    std::vector<std::pair<QString, FieldHook>> m_fieldHooks;
};

} // namespace ovra::db
