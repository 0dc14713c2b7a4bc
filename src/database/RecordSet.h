#pragma once
#include "ColumnInfo.h"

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

enum class DataSetState { Inactive, Browse, Edit, Insert };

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
        RowView(const RecordSet *set, const void *row) : m_set(set), m_row(row) {}
        const RecordSet *m_set;
        const void *m_row;
    };
    using Filter = std::function<bool(const RowView &)>;

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit RecordSet(Connection &connection, QObject *parent = nullptr);
    ~RecordSet() override;

    Connection &connection() const { return m_connection; }

    // --- source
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
    // The engine gives new rows their key; a key set in memory is temporary.
    void setEngineAssignedKeys(bool engine) { m_engineKeys = engine; }
    // Rows shown in the order of this integer column, kept so as values change.
    void setSortColumn(const QString &column) { m_sortName = column; }

    // A display column: `listResult` of the row of `list` whose `listKey`
    // equals this set's `keyColumn`; null when there is none. Read only.
    void addLookupColumn(const QString &name, const QString &keyColumn, RecordSet *list, const QString &listKey,
                         const QString &listResult);

    // --- life
    void open();
    void close();
    void reopen(); // reads the rows again, keeping the current row where it can
    bool isActive() const { return m_state != DataSetState::Inactive; }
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
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_view.empty(); }
    int recordCount() const { return int(m_view.size()); }
    int currentIndex() const { return m_current; }
    bool locate(const QString &column, const QVariant &value, int options = 0);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    bool gotoBookmark(Bookmark bookmark);

    // --- values of the current row (the edit buffer while editing)
    Field field(const QString &column);
    Field field(int column);
    QVariant value(int column) const;
    QVariant value(const QString &column) const { return value(requireColumn(column)); }
    bool isNull(const QString &column) const;
    void setValue(int column, const QVariant &value);
    void setValue(const QString &column, const QVariant &value) { setValue(requireColumn(column), value); }
    QVariant valueAt(int index, int column) const; // any visible row, for grids

    // --- editing
    DataSetState state() const { return m_state; }
    bool modified() const { return m_modified; }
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
    // Two steps, for a save that spans several sets in one transaction:
    // writeUpdates() writes the pending changes and leaves them pending;
    // commitUpdates() marks them done once the transaction has committed.
    void writeUpdates();
    void commitUpdates();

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
    struct Row;
    enum class WriteKind { Insert, Update, Delete };
    struct LookupDefinition {
        QString name;
        QString keyColumn;
        QPointer<RecordSet> list;
        QString listKey;
        QString listResult;
    };

    void checkActive() const;
    void checkCanModify() const;
    void runHooks(RecordSetHook kind);
    void setState(DataSetState state);
    void rebuildView(const Row *keep);
    void setCurrent(int index);
    Row *currentRow() const;
    void loadLong(Row &row, int column) const;
    QVariant rowValue(const Row &row, int column) const;
    void beginEdit(bool append);
    void validateRequired() const;
    QVariantMap keyParams(const Row &row) const;
    QString keyCondition() const;
    void write(Row &row, WriteKind kind, const QList<QVariant> &values, qint64 *newKey);
    void adoptNewKey(Row &row, qint64 key);
    void dropRow(Row *row);
    void logChange(Row *row);
    static bool sameValue(const QVariant &a, const QVariant &b);
    static bool matches(const QVariant &have, const QVariant &want, int options);
    QVariant lookupValue(const Row &row, const ColumnInfo &column) const;
    void sortView();

    Connection &m_connection;
    QString m_sql;
    QVariantMap m_params;
    QString m_updateTable;
    QStringList m_keyNames;
    bool m_cached = false;
    bool m_readOnly = false;
    bool m_lazyLong = true;
    bool m_engineKeys = false;
    QString m_sortName;
    int m_sortColumn = -1;
    std::vector<LookupDefinition> m_lookupDefinitions;
    std::vector<std::pair<Row *, qint64>> m_writtenKeys;

    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_columnIndex;
    QStringList m_requiredNames;
    QStringList m_readOnlyNames;
    std::vector<int> m_keyColumns;

    std::vector<std::unique_ptr<Row>> m_rows; // every row, deleted ones too until applied
    std::vector<Row *> m_view;                // the rows shown, in order
    std::vector<Row *> m_log;                 // rows with pending changes, in the order changed
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    quint64 m_nextRowId = 1;

    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    QList<QVariant> m_buffer;
    std::vector<bool> m_bufferLoaded;
    Row *m_newRow = nullptr; // the appended row while in insert state

    Filter m_filter;
    bool m_filtered = false;

    std::vector<std::pair<RecordSetHook, Hook>> m_hooks;
    std::vector<std::pair<QString, FieldHook>> m_fieldHooks;
};

} // namespace ovra::db
