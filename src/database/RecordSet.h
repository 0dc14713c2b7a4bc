#pragma once
#include "CachedWrites.h"
#include "ColumnInfo.h"
#include "DeferredValues.h"
#include "RecordColumns.h"
#include "RecordCursor.h"
#include "RecordSetHook.h"
#include "RowStore.h"

#include <QList>
#include <QObject>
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

// Rows of a SELECT held in memory, with a current row, editing and, in cached
// mode, a log of posted changes that is applied to the update table in one
// transaction or dropped. Observers follow it through the signals.
// The parts: the columns, a row store read by index, the cursor with its
// edit buffer, the writes (the change log with a table writer), and the
// deferred values (long values, lookups); this class ties them together and
// tells observers.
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

    enum LocateOption { CaseInsensitive = RecordCursor::CaseInsensitive, PartialKey = RecordCursor::PartialKey };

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
    const QString &updateTable() const { return m_writes.table(); }
    void setCachedUpdates(bool cached);
    bool cachedUpdates() const { return m_writes.cached(); }
    void setReadOnly(bool readOnly) { m_writes.setReadOnly(readOnly); }
    bool readOnly() const { return m_writes.readOnly(); }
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
    bool isActive() const { return m_cursor.active(); }
    void execSql(); // runs the statement without keeping rows

    // --- columns
    int columnCount() const { return m_columns.count(); }
    const ColumnInfo &column(int index) const { return m_columns.at(index); }
    int columnIndex(const QString &name) const { return m_columns.indexOf(name); } // -1 when absent
    // fails with "Field '<name>' not found"
    int requireColumn(const QString &name) const { return m_columns.require(name); }
    QStringList columnNames() const { return m_columns.names(); }
    void setRequired(const QString &column, bool required = true);
    void setColumnReadOnly(const QString &column);

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int index);
    bool eof() const { return m_cursor.eof(); }
    bool bof() const { return m_cursor.bof(); }
    bool isEmpty() const { return m_store.empty(); }
    int recordCount() const { return m_store.count(); }
    int currentIndex() const { return m_cursor.current(); }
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
    DataSetState state() const { return m_cursor.state(); }
    bool modified() const { return m_cursor.modified(); }
    void edit();
    void append();
    void insert();
    void post();
    void cancel();
    void remove();
    void checkBrowseMode(); // posts a changed row, drops an untouched new one

    // --- cached mode
    bool updatesPending() const;
    int changeCount() const { return m_writes.changeCount(); }
    void applyUpdates();
    void cancelUpdates();
    // Writes the pending changes inside the caller's transaction. They stay
    // pending until the outermost transaction commits; a rollback keeps
    // them pending. Until then the set refuses further changes.
    void writeUpdates();
    bool awaitingSave() const { return m_writes.awaitingSave(); }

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
    // The cursor's events, told to observers as signals and hooks.
    struct Notifier final : RecordCursor::Events {
        explicit Notifier(RecordSet &set) : set(set) {}
        void hook(RecordSetHook kind) override;
        void rowMoved() override;
        void stateChanged() override;
        void rowChanged(int index) override;
        void rowsReset() override;
        void valueChanged(int column) override;
        RecordSet &set;
    };

    void runHooks(RecordSetHook kind);
    void showRows(); // the shown rows changed: tell the views
    void saveFinished(const CachedWrites::Save &save, bool committed);
    void updateVisible();

    Connection &m_connection;
    QString m_sql;
    QVariantMap m_params;
    bool m_lazyLong = true;
    QStringList m_eager;
    QString m_sortName;

    // in this order: each part is built over those before it
    RecordColumns m_columns;
    RowStore m_store;
    CachedWrites m_writes;
    DeferredValues m_deferred;
    Notifier m_notifier;
    RecordCursor m_cursor;

    Filter m_filter;
    bool m_filtered = false;

    std::vector<std::pair<RecordSetHook, Hook>> m_hooks;
    std::vector<std::pair<QString, FieldHook>> m_fieldHooks;
};

} // namespace ovra::db
