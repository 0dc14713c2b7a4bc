#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace ovra::db {

class Statement;

// One open, encrypted database file. Refuses to work on an engine that is
// not SQLCipher, because plain SQLite would silently write clear files.
class Connection {
public:
    // Opens an existing file. A missing file, a wrong password and a foreign
    // file all fail with the engine's own text.
    static std::unique_ptr<Connection> open(const QString &path, const QString &password);
    // Opens an existing file for reading only: nothing can be written to it.
    static std::unique_ptr<Connection> openReadOnly(const QString &path, const QString &password);
    // Opens a file written by another party (an exchange package) read-only,
    // with the engine's defences for untrusted files: no triggers or views,
    // a schema that is not trusted, tight limits, nothing attached, and an
    // integrity check before any row is read. A file that fails the check or
    // holds views, triggers or virtual tables is refused. With
    // `PackagePages::ReadElsewhere` the pages are left for the connection the
    // file is attached to (checkPackagePages), which then decrypts them once
    // for the check and the copy alike.
    enum class PackagePages { CheckedHere, ReadElsewhere };
    static std::unique_ptr<Connection> openPackage(const QString &path, const QString &password,
                                                   PackagePages pages = PackagePages::CheckedHere);
    // The integrity check of the package attached as `schema` ("main": this
    // file), reading every page into a page cache large enough to keep them;
    // cells are checked on every read from then on. A damaged file throws
    // the refusal naming `fileName`.
    void checkPackagePages(const QString &schema, const QString &fileName);
    // Creates a new, empty encrypted file; fails when the file already exists.
    static std::unique_ptr<Connection> create(const QString &path, const QString &password);

    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &path() const { return m_path; }

    // Opens the file at path() again with `password`, in the same mode, in
    // place of the handle held now (which may be a file renamed away). The
    // object stays, so record sets reading through it keep working. Refused
    // inside a transaction.
    void reopen(const QString &password);
    // Encrypts the whole file with `password` from now on (the key never
    // travels through SQL text).
    void rekey(const QString &password);

    // One statement with named parameters (":NAME", keys without the colon).
    // Returns the number of rows changed.
    int exec(const QString &sql, const QVariantMap &params = {});
    // Several statements without parameters (schema scripts).
    void execScript(const QString &sql);
    // The first column of the first row, or a null value.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});

    qint64 lastInsertId() const;
    int changes() const; // rows changed by the last statement
    // rows changed on this connection since it was opened, across reopen()
    qint64 totalChanges() const;
    bool inTransaction() const;
    // The main file may not be written (opened read-only, or a read-only file).
    bool isReadOnly() const;
    // The write lock is held by the outermost Transaction and nothing has
    // been written under it yet: the file on disk is the whole database.
    bool holdsUnusedWriteLock() const;

    // How long a statement waits for another program's lock before it fails
    // with "database is locked" (every connection starts with kBusyTimeoutMs).
    static constexpr int kBusyTimeoutMs = 5000;
    void setBusyTimeout(int milliseconds);

    // Copies the rows of `selectSql` into a new table `targetTable` of another
    // encrypted file, which is created when it does not exist. The new table
    // takes the column definitions of `definitionTable` when given (sizes,
    // keys and defaults travel along), otherwise the declared types of the
    // result columns. The file is attached with its key bound, never without.
    void copyRowsToFile(const QString &selectSql, const QVariantMap &params, const QString &file,
                        const QString &password, const QString &targetTable,
                        const QString &definitionTable = {});

    // The file holds the tables this system delivers with its own database
    // (dictionaries, templates), which a package never carries.
    bool isLocalDatabase();

    // Names of a table's columns in their order, and whether it exists.
    QStringList tableColumns(const QString &table);
    bool tableExists(const QString &table);

    // A prepared statement kept for the life of the connection, keyed by its
    // text, reset and with its bindings cleared. Valid until the next call
    // with the same text; never held across a call that may use it again.
    Statement &cached(const QString &sql);

    // Open Transactions on this connection (savepoints), 0 outside any.
    int transactionDepth() const { return m_depth; }
    // Runs `committed` once the outermost transaction around the current
    // point has committed, `rolledBack` once the work done so far is undone
    // (also by rolling back an inner savepoint). Outside any transaction
    // `committed` runs at once.
    void afterOutcome(std::function<void()> committed, std::function<void()> rolledBack);

    static QString quoteIdentifier(const QString &name);

private:
    Connection(sqlite3 *db, QString path);
    enum class Trust { Local, Untrusted };
    static std::unique_ptr<Connection> openWith(const QString &path, const QString &password, int flags, Trust trust,
                                                PackagePages pages = PackagePages::CheckedHere);
    void checkPackage(PackagePages pages);
    QString createTableStatement(const QString &table);

    // the engine's handle stays inside this layer
    friend class Statement;
    friend class StatementTrace;
    friend class Transaction;
    friend class OnlineBackup;
    friend class AttachedFile;
    friend class DerivedKey;
    friend class LockedFileCopy;
    friend class BackgroundIntegrityCheck;
    sqlite3 *handle() const { return m_db; }
    void transactionBegun();
    void transactionEnded(bool committed);

    sqlite3 *m_db;
    QString m_path;
    int m_flags = 0;
    Trust m_trust = Trust::Local;
    struct Outcome {
        int depth;
        std::function<void()> committed;
        std::function<void()> rolledBack;
    };
    int m_depth = 0;
    qint64 m_changesBefore = 0; // on handles reopen() let go
    qint64 m_changesAtBegin = 0;
    std::vector<Outcome> m_outcomes;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
};

} // namespace ovra::db
