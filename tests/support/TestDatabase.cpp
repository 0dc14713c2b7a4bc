/*
 * Builds databases with DatabaseBuilder inside the object's temporary folder and opens them with
 * the shared test password. The folder goes when the object does, so a connection should not
 * outlive it.
 */
#include "TestDatabase.h"

#include "DatabaseBuilder.h"

namespace ovra::test {

TestDatabase::TestDatabase() = default;

std::unique_ptr<db::Connection> TestDatabase::empty(const QString &name)
{
    // No row folders and no template folder, so the tables stay empty.
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {}).build(path(name), QString::fromLatin1(kPassword));
    return db::Connection::open(path(name), QString::fromLatin1(kPassword));
}

QString TestDatabase::buildDelivered(const QString &name)
{
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)},
                           QStringLiteral(OVRA_TEMPLATES_DIR))
        .build(path(name), QString::fromLatin1(kPassword));
    return path(name);
}

std::unique_ptr<db::Connection> TestDatabase::delivered(const QString &name)
{
    return db::Connection::open(buildDelivered(name), QString::fromLatin1(kPassword));
}

} // namespace ovra::test
