#include "AttachedFile.h"

#include "Connection.h"
#include "DbError.h"
#include "DerivedKey.h"

#include <sqlite3.h>

#include <QByteArray>

namespace ovra::db {

namespace {

// sets an on/off option of the connection; returns what it was before
int setOption(sqlite3 *db, int option, int value)
{
    int before = 0;
    int after = 0;
    if (sqlite3_db_config(db, option, -1, &before) != SQLITE_OK || sqlite3_db_config(db, option, value, &after) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_errcode(db));
    return before;
}

} // namespace

AttachedFile::AttachedFile(Connection &into, const QString &schema, Connection &keySource, const QString &password)
    : m_into(into), m_schema(schema)
{
    sqlite3 *db = m_into.handle();
    m_trustedBefore = setOption(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
    // read-only, and never a new file in place of one that went away
    const int writeBefore = setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_WRITE, 0);
    const int createBefore = setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_CREATE, 0);
    const auto restoreAttach = [&] {
        setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_WRITE, writeBefore);
        setOption(db, SQLITE_DBCONFIG_ENABLE_ATTACH_CREATE, createBefore);
    };
    try {
        QByteArray key = DerivedKey::of(keySource);
        try {
            m_into.exec(QStringLiteral("ATTACH DATABASE :F AS %1 KEY :K").arg(Connection::quoteIdentifier(m_schema)),
                        {{QStringLiteral("F"), keySource.path()},
                         {QStringLiteral("K"), key.isEmpty() ? QVariant(password) : QVariant(key)}});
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

AttachedFile::~AttachedFile()
{
    try {
        m_into.execScript(QStringLiteral("DETACH DATABASE %1").arg(Connection::quoteIdentifier(m_schema)));
    } catch (...) {
        // Still attached until the connection closes: nothing reads it again
        // (the next attach under this name fails loudly), and a read-only
        // file's triggers never fire, so our own views may trust again.
    }
    try {
        setOption(m_into.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, m_trustedBefore);
    } catch (...) {
    }
}

QString AttachedFile::table(const QString &name) const
{
    return Connection::quoteIdentifier(m_schema) + QLatin1Char('.') + Connection::quoteIdentifier(name);
}

} // namespace ovra::db
