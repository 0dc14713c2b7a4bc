#pragma once
#include "ChangeLog.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ovra::db {

class Connection;
class EditBuffer;
class RecordColumns;
class TableWriter;

// Where a record set's posted changes go: straight to the update table, or in
// cached mode into the change log, written in one go and kept pending until
// the outermost transaction commits. Owns the writer and its statements.
class CachedWrites {
public:
    CachedWrites(Connection &connection, const RecordColumns &columns);
    ~CachedWrites();
    CachedWrites(const CachedWrites &) = delete;
    CachedWrites &operator=(const CachedWrites &) = delete;

    // Keys default to "ID".
    void setTable(const QString &table, const QStringList &keyNames);
    const QString &table() const { return m_table; }
    const QStringList &keyNames() const { return m_keyNames; }
    void setEngineAssignedKeys(bool engine);
    void setCached(bool cached) { m_cached = cached; }
    bool cached() const { return m_cached; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }
    // Fails when the set cannot take a change now.
    void checkCanModify() const;
    void checkNotSaving() const;

    TableWriter &writer();
    // The columns changed: the writer's statements are made again when used.
    void reset();
    // Opened or closed: the log is empty and a save still awaited is not ours.
    void clear();

    // Posts `row` with the values of `buffer`.
    void post(StoredRow &row, const EditBuffer &buffer, bool inserting);
    // Removes `row`; true when it is to be dropped from memory now.
    bool remove(StoredRow &row);

    bool logEmpty() const { return m_log.empty(); }
    int changeCount() const { return m_log.size(); }
    bool awaitingSave() const { return m_awaiting != 0; }

    // Writes the log inside the caller's transaction. The returned save is
    // handed to finish() once the outermost transaction has an outcome.
    struct Save;
    std::shared_ptr<Save> write();
    // The rows to drop when the save committed and still belongs to this
    // set; nothing otherwise (the changes stay pending after a rollback).
    std::optional<std::vector<StoredRow *>> finish(const Save &save, bool committed);
    // Drops the log; returns the inserted rows, to drop.
    std::vector<StoredRow *> revert() { return m_log.revert(); }

private:
    Connection &m_connection;
    const RecordColumns &m_columns;
    QString m_table;
    QStringList m_keyNames;
    bool m_engineKeys = false;
    bool m_cached = false;
    bool m_readOnly = false;
    ChangeLog m_log;
    std::unique_ptr<TableWriter> m_writer;
    quint64 m_generation = 0; // changes with every open and close
    int m_awaiting = 0;       // writes waiting for the outermost commit
};

} // namespace ovra::db
