#include "AttachedPackage.h"

#include "AppError.h"
#include "Connection.h"
#include "DbError.h"
#include "PackageFile.h"

#include <sqlite3.h>

#include <QByteArray>

// of the engine built into the program: the key a connection derived for its file
extern "C" {
void sqlcipherCodecGetKey(sqlite3 *db, int nDb, void **zKey, int *nKey);
void sqlcipher_free(void *p, sqlite3_uint64 n);
}

namespace ovra::exchange {

namespace {

// The package connection's derived key with the file's salt ("x'…'"): the
// attach then reads the file without deriving the key from the password
// once more (tens of milliseconds a file). Empty when it has none.
QByteArray derivedKeyOf(db::Connection &package)
{
    void *key = nullptr;
    int size = 0;
    sqlcipherCodecGetKey(package.handle(), 0, &key, &size);
    if (!key)
        return {};
    QByteArray spec(static_cast<const char *>(key), size);
    sqlcipher_free(key, sqlite3_uint64(size)); // wiped
    // only a key with its salt is bound to this file; anything else is the password again
    if (!spec.startsWith("x'")) {
        spec.fill('\0');
        return {};
    }
    return spec;
}

// sets an on/off option of the connection; returns what it was before
int setOption(sqlite3 *db, int option, int value)
{
    int before = 0;
    int after = 0;
    if (sqlite3_db_config(db, option, -1, &before) != SQLITE_OK || sqlite3_db_config(db, option, value, &after) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_errcode(db));
    return before;
}

} // namespace

QString AttachedPackage::schema() { return QStringLiteral("ovra_package"); }

AttachedPackage::AttachedPackage(db::Connection &local, PackageFile &package) : m_local(local), m_package(package)
{
    sqlite3 *db = m_local.handle();
    m_trustedBefore = setOption(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
    // read-only, and never a new file in place of one that went away
    const int writeBefore = setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_WRITE, 0);
    const int createBefore = setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_CREATE, 0);
    const auto restoreAttach = [&] {
        setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_WRITE, writeBefore);
        setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_CREATE, createBefore);
    };
    try {
        QByteArray key = derivedKeyOf(m_package.connection());
        try {
            m_local.exec(QStringLiteral("ATTACH DATABASE :F AS %1 KEY :K").arg(schema()),
                         {{QStringLiteral("F"), m_package.path()},
                          {QStringLiteral("K"), key.isEmpty() ? QVariant(m_package.password()) : QVariant(key)}});
        } catch (...) {
            key.fill('\0');
            throw;
        }
        key.fill('\0');
        restoreAttach();
    } catch (...) {
        try {
            restoreAttach();
            setOption(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, m_trustedBefore);
        } catch (...) {
        }
        throw;
    }
}

AttachedPackage::~AttachedPackage()
{
    try {
        m_local.execScript(QStringLiteral("DETACH DATABASE %1").arg(schema()));
    } catch (...) {
        // Still attached until the connection closes: nothing reads it again
        // (the next attach under this name fails loudly), and a read-only
        // file's triggers never fire, so our own views may trust again.
    }
    try {
        setOption(m_local.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, m_trustedBefore);
    } catch (...) {
    }
}

QString AttachedPackage::table(const QString &name) const { return schema() + QLatin1Char('.') + db::Connection::quoteIdentifier(name); }

void AttachedPackage::confirmChecked()
{
    // the first read takes the package's read lock for the rest of the transaction
    const qint64 foreign = m_local
                               .scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type IN ('view','trigger') "
                                                      "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%')")
                                           .arg(schema()))
                               .toLongLong();
    if (foreign > 0 || !m_package.unchangedSinceCheck())
        throw shell::AppError(PackageFile::changedText(m_package.fileName()));
}

} // namespace ovra::exchange
