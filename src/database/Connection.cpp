#include "Connection.h"

#include "DbError.h"
#include "SqlFunctions.h"
#include "Statement.h"
#include "Transaction.h"

#include <sqlite3.h>

#include <QFileInfo>

namespace ovra::db {

Connection::Connection(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path)) {}

Connection::~Connection()
{
    m_cache.clear(); // finalised before the handle goes
    sqlite3_close_v2(m_db);
}

Statement &Connection::cached(const QString &sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        it->second->reset();
        return *it->second;
    }
    auto statement = std::make_unique<Statement>(*this, sql);
    Statement &made = *statement;
    m_cache.emplace(sql, std::move(statement));
    return made;
}

void Connection::afterOutcome(std::function<void()> committed, std::function<void()> rolledBack)
{
    if (m_depth == 0) {
        if (committed)
            committed();
        return;
    }
    // Tagged with the current depth, so transactionEnded can tell which savepoint the work belongs
    // to. Outside a transaction nothing is left to undo, so rolledBack is dropped above.
    m_outcomes.push_back({m_depth, std::move(committed), std::move(rolledBack)});
}

void Connection::transactionBegun()
{
    if (m_depth++ == 0)
        m_changesAtBegin = sqlite3_total_changes64(m_db);
}

bool Connection::holdsUnusedWriteLock() const
{
    // At depth 2 or more the answer is false whatever was written. The row counter is cumulative
    // for the connection, so equality with the snapshot means no row was inserted, updated or
    // deleted since the outermost begin.
    return m_depth == 1 && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE &&
           sqlite3_total_changes64(m_db) == m_changesAtBegin;
}

void Connection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(m_db, milliseconds); }

void Connection::transactionEnded(bool committed)
{
    const int level = m_depth--;
    // what was registered at this level or deeper is decided now, or handed outwards
    std::vector<Outcome> decided;
    for (auto it = m_outcomes.begin(); it != m_outcomes.end();) {
        if (it->depth < level) {
            ++it;
            continue;
        }
        // A released savepoint can still be undone by its parent, so its callbacks move one level
        // out: registered at depth 2, they become depth 1 and run when that commits. A rollback
        // skips this branch and decides them at once.
        if (committed && m_depth > 0) {
            it->depth = m_depth;
            ++it;
            continue;
        }
        decided.push_back(std::move(*it));
        it = m_outcomes.erase(it);
    }
    // Run only after m_outcomes is settled, since a callback may call afterOutcome and grow that
    // vector, which would invalidate the iterator above. Callbacks run in the order they were
    // registered.
    for (Outcome &o : decided) {
        auto &run = committed ? o.committed : o.rolledBack;
        try {
            if (run)
                run();
        } catch (...) {
            // runs inside commit and rollback, often while unwinding: the
            // bookkeeping of one set must not stop the others
        }
    }
}

namespace {

// Call it directly after the failing call: the next call on the handle can replace the text
// sqlite3_errmsg returns. Without a handle only the generic text for rc is available.
[[noreturn]] void failOn(sqlite3 *db, int rc)
{
    throw DbError(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

void configure(sqlite3 *db, int option, int value)
{
    const int rc = sqlite3_db_config(db, option, value, nullptr);
    if (rc != SQLITE_OK)
        failOn(db, rc);
}

// Limits for a file from another party: generous for what our packages hold
// (a photograph, a document of a few pages), tight for anything else.
void limitUntrusted(sqlite3 *db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 256 * 1024 * 1024);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 100000);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 200);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 10);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
    sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 1000);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    // With no attachment allowed, copyRowsToFile cannot run on a package connection.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
}

int majorVersion(const QVariant &cipherVersion)
{
    // "4.5.6 community" gives 4; a null value or text whose first part is not a number gives 0,
    // which openWith refuses.
    return cipherVersion.toString().section(QLatin1Char('.'), 0, 0).toInt();
}

} // namespace

std::unique_ptr<Connection> Connection::openWith(const QString &path, const QString &password, int flags, Trust trust,
                                                 PackagePages pages)
{
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(message, rc);
    }
    std::unique_ptr<Connection> connection(new Connection(db, path));
    connection->m_flags = flags & ~SQLITE_OPEN_CREATE;
    connection->m_trust = trust;
    // another program (the window, ovra-cli, the sqlcipher tool) may hold the
    // file for a moment: wait for it instead of failing at once
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    configure(db, SQLITE_DBCONFIG_DEFENSIVE, 1);
    if (trust == Trust::Untrusted) {
        configure(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
        configure(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0);
        configure(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0);
        limitUntrusted(db);
    }
    // Files keep the SQLCipher 3 format, which installations in use and the
    // sqlcipher tool of the distribution read. The default also covers files
    // attached later (packages written by export).
    rc = sqlite3_exec(db, "PRAGMA cipher_default_compatibility = 3", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failOn(db, rc);
    const QByteArray key = password.toUtf8();
    rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        failOn(db, rc);
    rc = sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failOn(db, rc);
    // The key is checked on the first page read only: force it now, so a wrong
    // password or a foreign file fails here and not in some later statement.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failOn(db, rc);
    // plain SQLite, or an old SQLCipher, would silently write clear or weak files
    const QVariant version = connection->scalar(QStringLiteral("PRAGMA cipher_version"));
    if (version.isNull() || majorVersion(version) < 4)
        throw DbError(QStringLiteral("The database engine is not SQLCipher 4 or later; refusing to work on it."),
                      SQLITE_MISUSE);
    if (trust == Trust::Untrusted)
        connection->checkPackage(pages);
    SqlFunctions::registerOn(db);
    return connection;
}

void Connection::checkPackagePages(const QString &schema, const QString &fileName)
{
    bool intact = false;
    try {
        // cells of a damaged page are refused on every later read too
        execScript(QStringLiteral("PRAGMA cell_size_check = ON"));
        // the check reads every page; the reading of the rows after it then
        // finds them decrypted (up to 256 MB, taken as used; the package's
        // opener gives them back by setting the cache size again)
        execScript(QStringLiteral("PRAGMA %1.cache_size = -262144").arg(quoteIdentifier(schema)));
        Statement check(m_db, QStringLiteral("PRAGMA %1.quick_check").arg(quoteIdentifier(schema)));
        intact = check.step() && check.value(0).toString() == QLatin1String("ok") && !check.step();
    } catch (const DbError &) {
        intact = false; // an unreadable page is as bad as a broken one
    }
    if (!intact)
        throw DbError(QStringLiteral("数据包“%1”已损坏，未通过完整性检查，不能读取。").arg(fileName), SQLITE_CORRUPT);
}

void Connection::checkPackage(PackagePages pages)
{
    const QString name = QFileInfo(m_path).fileName();
    if (pages == PackagePages::CheckedHere)
        checkPackagePages(QStringLiteral("main"), name);
    const QVariant foreign = scalar(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type IN ('view','trigger') "
        "OR (type='table' AND sql LIKE 'CREATE VIRTUAL TABLE%')"));
    // a database of this system (its views and delivered dictionaries) chosen instead of a package
    if (foreign.toLongLong() > 0 && isLocalDatabase())
        throw DbError(QStringLiteral("“%1”是本系统的数据库（如 ovra2019.mdb），不是数据包，不能导入。请选择由“导出”生成的数据包文件。").arg(name),
                      SQLITE_AUTH);
    if (foreign.toLongLong() > 0)
        throw DbError(QStringLiteral("数据包“%1”含有视图、触发器或虚拟表，不是本系统写出的数据包，不能读取。").arg(name),
                      SQLITE_AUTH);
}

std::unique_ptr<Connection> Connection::open(const QString &path, const QString &password)
{
    return openWith(path, password, SQLITE_OPEN_READWRITE, Trust::Local);
}

std::unique_ptr<Connection> Connection::openReadOnly(const QString &path, const QString &password)
{
    return openWith(path, password, SQLITE_OPEN_READONLY, Trust::Local);
}

std::unique_ptr<Connection> Connection::openPackage(const QString &path, const QString &password, PackagePages pages)
{
    return openWith(path, password, SQLITE_OPEN_READONLY, Trust::Untrusted, pages);
}

std::unique_ptr<Connection> Connection::create(const QString &path, const QString &password)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("Database '%1' already exists.").arg(path), SQLITE_CANTOPEN);
    if (password.isEmpty())
        throw DbError(QStringLiteral("An encrypted database needs a password."), SQLITE_MISUSE);
    return openWith(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Trust::Local);
}

void Connection::reopen(const QString &password)
{
    if (m_depth > 0 || inTransaction())
        throw DbError(QStringLiteral("cannot reopen a database inside a transaction"), SQLITE_MISUSE);
    const qint64 cacheSize = scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    auto fresh = openWith(m_path, password, m_flags, m_trust);
    m_cache.clear(); // prepared on the handle that goes
    m_changesBefore += sqlite3_total_changes64(m_db);
    std::swap(m_db, fresh->m_db); // the old handle is closed with `fresh`
    execScript(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize));
}

qint64 Connection::totalChanges() const { return m_changesBefore + sqlite3_total_changes64(m_db); }

int Connection::exec(const QString &sql, const QVariantMap &params)
{
    Statement statement(m_db, sql);
    statement.bindAll(params);
    while (statement.step()) {
    }
    // Counts the latest INSERT, UPDATE or DELETE; other statements leave the counter as it was, so
    // the result means nothing after them.
    return sqlite3_changes(m_db);
}

void Connection::execScript(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DbError(message, rc);
    }
}

QVariant Connection::scalar(const QString &sql, const QVariantMap &params)
{
    Statement statement(m_db, sql);
    statement.bindAll(params);
    if (!statement.step())
        return {};
    return statement.value(0);
}

qint64 Connection::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Connection::changes() const { return sqlite3_changes(m_db); }

bool Connection::inTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

void Connection::rekey(const QString &password)
{
    const QByteArray key = password.toUtf8();
    const int rc = sqlite3_rekey(m_db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
}

bool Connection::isReadOnly() const { return sqlite3_db_readonly(m_db, "main") == 1; }

QString Connection::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Doubling keeps an inner quote from ending the name: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList Connection::tableColumns(const QString &table)
{
    Statement statement(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    QStringList columns;
    while (statement.step())
        columns << statement.value(1).toString();
    return columns;
}

bool Connection::isLocalDatabase()
{
    return scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name IN ('字典学部', '打印模板')"))
               .toLongLong() == 2;
}

bool Connection::tableExists(const QString &table)
{
    return !scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = :N"),
                   {{QStringLiteral("N"), table}})
                .isNull();
}

QString Connection::createTableStatement(const QString &table)
{
    const QVariant sql = scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='table' AND name = :N"),
                                {{QStringLiteral("N"), table}});
    if (sql.isNull())
        throw DbError(QStringLiteral("no such table: %1").arg(table), SQLITE_ERROR);
    return sql.toString();
}

void Connection::copyRowsToFile(const QString &selectSql, const QVariantMap &params, const QString &file,
                                const QString &password, const QString &targetTable,
                                const QString &definitionTable)
{
    if (password.isEmpty()) // an empty key would attach a clear file
        throw DbError(QStringLiteral("An encrypted database needs a password."), SQLITE_MISUSE);
    const QString schema = QStringLiteral("ovra_copy_target");
    const QString target = schema + QLatin1Char('.') + quoteIdentifier(targetTable);

    // the shape of the result, learnt before anything is attached
    QStringList names;
    QStringList definitions;
    {
        // Preparing is enough to learn names and declared types; the select is not run. The scope
        // finalises it before the ATTACH.
        Statement probe(m_db, selectSql);
        for (int i = 0; i < probe.columnCount(); ++i) {
            names << quoteIdentifier(probe.columnName(i));
            definitions << names.last() + QLatin1Char(' ') + probe.columnDeclType(i);
        }
    }
    QString create;
    if (!definitionTable.isEmpty()) {
        const QString source = createTableStatement(definitionTable);
        // Everything from the first parenthesis on is reused: CREATE TABLE A(X INT) becomes CREATE
        // TABLE ovra_copy_target."B"(X INT) for target B.
        create = QStringLiteral("CREATE TABLE ") + target + source.mid(source.indexOf(QLatin1Char('(')));
    } else {
        create = QStringLiteral("CREATE TABLE ") + target + QLatin1Char('(') + definitions.join(QLatin1Char(',')) +
                 QLatin1Char(')');
    }

    // attached files inherit this connection's open flags, which never create
    if (!QFileInfo::exists(file))
        Connection::create(file, password);
    {
        Statement attach(m_db, QStringLiteral("ATTACH DATABASE :FILE AS ") + schema + QStringLiteral(" KEY :KEY"));
        attach.bindAll({{QStringLiteral("FILE"), file}, {QStringLiteral("KEY"), password}});
        attach.step();
    }
    try {
        Transaction transaction(*this);
        execScript(create);
        // Naming the columns matches them by name, so the definition table may hold more columns
        // or another order; those left out take their defaults.
        exec(QStringLiteral("INSERT INTO ") + target + QLatin1Char('(') + names.join(QLatin1Char(',')) +
                 QStringLiteral(") ") + selectSql,
             params);
        transaction.commit();
    } catch (...) {
        // The Transaction has already gone out of scope, which matters because SQLite will not
        // detach a database still in a transaction. The result is ignored so that the first error
        // is the one rethrown.
        sqlite3_exec(m_db, "DETACH DATABASE ovra_copy_target", nullptr, nullptr, nullptr);
        throw;
    }
    execScript(QStringLiteral("DETACH DATABASE ") + schema);
}

} // namespace ovra::db
