/*
 * Attaches a package file to the local connection under a schema name not yet in use and hands out
 * quoted table names in it. Before rows are copied, confirmChecked() verifies inside the
 * transaction that the file is still the one checked earlier.
 */
#include "AttachedPackage.h"

#include "AppError.h"
#include "Connection.h"
#include "PackageFile.h"
#include "Statement.h"

namespace ovra::exchange {

QString AttachedPackage::freeSchema(db::Connection &local)
{
    QStringList used;
    db::Statement q(local, QStringLiteral("PRAGMA database_list"));
    while (q.step())
        used << q.value(1).toString();
    QString name = QStringLiteral("ovra_package");
    // Schema names ignore case in SQLite, hence the comparison. With "ovra_package" taken, the
    // first try is "ovra_package_2".
    for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("ovra_package_%1").arg(n);
    return name;
}

AttachedPackage::AttachedPackage(db::Connection &local, PackageFile &package)
    : m_local(local), m_package(package), m_file(local, freeSchema(local), package.connection(), package.password())
{
}

AttachedPackage::~AttachedPackage() = default;

QString AttachedPackage::table(const QString &name) const { return m_file.table(name); }

void AttachedPackage::confirmChecked()
{
    // the first read takes the package's read lock for the rest of the transaction
    const qint64 foreign = m_local
                               .scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type IN ('view','trigger') "
                                                      "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%')")
                                           .arg(db::Connection::quoteIdentifier(schema())))
                               .toLongLong();
    // The count must run before unchangedSinceCheck(): its read takes the lock, so the file is
    // compared while no other program can commit a change to it.
    if (foreign > 0 || !m_package.unchangedSinceCheck())
        throw shell::AppError(PackageFile::changedText(m_package.fileName()));
}

} // namespace ovra::exchange
