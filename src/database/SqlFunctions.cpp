/*
 * Adds the program's own scalar functions and a Chinese collation to an SQLite connection.
 * registerOn() hands SQLite plain callbacks, which it then calls while statements run; each reads
 * its arguments from sqlite3_value objects and leaves its answer in the context. Registrations
 * belong to a single connection, so registerOn() must run on each one before a statement uses
 * these names.
 */
#include "SqlFunctions.h"

#include "DbError.h"

#include <sqlite3.h>

#include <QCollator>
#include <QHashFunctions>
#include <QLocale>
#include <QRandomGenerator>
#include <QString>

namespace ovra::db {
namespace {

// NULL counts as false. Text and blobs go through SQLite's number conversion, so '1' is true while
// '0' and 'abc' are false.
bool truthy(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) != 0;
    default:
        return sqlite3_value_double(v) != 0.0;
    }
}

// SQLite has evaluated both branches before this call, so IIf cannot shield an expression from
// being run. Without a third argument a false condition gives NULL.
void fnIIf(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (truthy(argv[0]))
        sqlite3_result_value(ctx, argv[1]);
    else if (argc == 3)
        sqlite3_result_value(ctx, argv[2]);
    else
        sqlite3_result_null(ctx);
}

void fnCStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    const unsigned char *t = sqlite3_value_text(argv[0]);
    sqlite3_result_text(ctx, reinterpret_cast<const char *>(t), sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // characters, not bytes: Chinese text is three bytes a character
    const unsigned char *t = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    long long n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. '中a' is four bytes, E4 B8
    // AD 61; only E4 and 61 are counted, giving 2.
    for (int i = 0; i < bytes; ++i)
        if ((t[i] & 0xC0) != 0x80)
            ++n;
    sqlite3_result_int64(ctx, n);
}

// A blob's fingerprint (keyed per run, so a sender cannot aim for a match):
// two stored files are compared without either one passing through Qt.
void fnDigest(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Drawn once per process and shared by its connections. Fingerprints from different runs do
    // not match, so they must not be stored.
    static const size_t seed = size_t(QRandomGenerator::system()->generate64());
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const void *data = sqlite3_value_blob(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    // Two hashes with different seeds are joined, so both must collide before different blobs look
    // equal.
    const size_t a = qHashBits(data, size_t(bytes), seed);
    const size_t b = qHashBits(data, size_t(bytes), ~seed);
    sqlite3_result_text(ctx, QByteArray::number(qulonglong(a), 16).append(':').append(QByteArray::number(qulonglong(b), 16)).constData(), -1,
                        SQLITE_TRANSIENT);
}

// SQLite passes lengths in bytes and does not promise a closing zero, hence the explicit sizes.
int pinyinCompare(void *arg, int n1, const void *s1, int n2, const void *s2)
{
    const auto *collator = static_cast<const QCollator *>(arg);
    return collator->compare(QString::fromUtf8(static_cast<const char *>(s1), n1),
                             QString::fromUtf8(static_cast<const char *>(s2), n2));
}

const QCollator *pinyinCollator()
{
    // SQLite keeps the bare pointer for as long as the collation is registered, so the collator
    // must outlive the connections; a static does.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return &collator;
}

void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), rc);
}

} // namespace

void SqlFunctions::registerOn(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments. Digest qualifies
    // because its seed stays fixed during the run.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    check(db, sqlite3_create_function(db, "IIf", 2, flags, nullptr, fnIIf, nullptr, nullptr));
    check(db, sqlite3_create_function(db, "IIf", 3, flags, nullptr, fnIIf, nullptr, nullptr));
    check(db, sqlite3_create_function(db, "CStr", 1, flags, nullptr, fnCStr, nullptr, nullptr));
    check(db, sqlite3_create_function(db, "Len", 1, flags, nullptr, fnLen, nullptr, nullptr));
    check(db, sqlite3_create_function(db, "Digest", 1, flags, nullptr, fnDigest, nullptr, nullptr));
    check(db, sqlite3_create_collation(db, "PINYIN", SQLITE_UTF8,
                                       const_cast<QCollator *>(pinyinCollator()), pinyinCompare));
}

} // namespace ovra::db
