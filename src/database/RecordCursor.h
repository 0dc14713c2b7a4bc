#pragma once
#include "EditBuffer.h"
#include "RecordSetHook.h"
#include "RowStore.h"

#include <QString>
#include <QVariant>

namespace ovra::db {

class CachedWrites;
class DeferredValues;
class RecordColumns;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Where a record set stands and what it does there: the shown rows, the
// current row and the end tests, moving, and editing the current row through
// its buffer until it is posted or cancelled. Observers hear of it through
// the events.
class RecordCursor {
public:
    class Events {
    public:
        virtual void hook(RecordSetHook kind) = 0;
        virtual void rowMoved() = 0;
        virtual void stateChanged() = 0;
        virtual void rowChanged(int index) = 0;
        virtual void rowsReset() = 0;
        virtual void valueChanged(int column) = 0;

    protected:
        ~Events() = default;
    };

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    RecordCursor(RowStore &store, const RecordColumns &columns, DeferredValues &deferred, CachedWrites &writes,
                 Events &events);

    // --- life
    void reset();  // closed
    void opened(); // on the first of the new rows
    bool active() const { return m_state != DataSetState::Inactive; }
    void checkActive() const;

    // --- the shown rows: those `visible` keeps (all when empty), in the order
    // of the integer column `sortColumn` when not -1
    void setVisible(RowStore::Visible visible) { m_visible = std::move(visible); }
    void setSortColumn(int column) { m_sortColumn = column; }
    // Shows the rows again, on `keep` when it is still shown.
    void rebuildView(const StoredRow *keep);
    // Drops `rows` from memory and shows the others, staying on the current
    // row when it is not among them.
    void dropRows(const std::vector<StoredRow *> &rows);

    // --- navigation
    int current() const { return m_current; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    StoredRow *currentRow() const { return m_store.find(m_current); }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int index);
    // Moves to `index` without touching the end tests.
    void setCurrent(int index);
    bool locate(int column, const QVariant &value, int options);
    int find(int column, const QVariant &value, int options) const;
    bool bookmarkValid(quint64 id) const;
    bool gotoBookmark(quint64 id);

    // --- values: of the current row (its buffer while editing), of any row
    QVariant value(int column) const;
    QVariant rowValue(const StoredRow &row, int column) const;
    QVariant valueAt(int index, int column) const;
    void setValue(int column, const QVariant &value);

    // --- editing
    DataSetState state() const { return m_state; }
    bool editing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool modified() const { return m_modified; }
    void edit();
    void insert(bool append);
    void post();
    void cancel();
    void remove();
    void checkBrowseMode(); // posts a changed row, drops an untouched new one

private:
    void checkCanModify() const;
    void setState(DataSetState state);
    void moved(int index); // the end tests are no longer at either end
    QVariant lookupValue(const StoredRow &row, int column) const;
    void validateRequired();
    void dropRow(StoredRow *row) { m_store.drop(row); }

    RowStore &m_store;
    const RecordColumns &m_columns;
    DeferredValues &m_deferred;
    CachedWrites &m_writes;
    Events &m_events;

    RowStore::Visible m_visible;
    int m_sortColumn = -1;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    StoredRow *m_newRow = nullptr; // the appended row while inserting
    mutable EditBuffer m_buffer;   // long values are read into it when used
};

} // namespace ovra::db
