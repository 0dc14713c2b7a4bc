#include "AttachedPackage.h"

#include "AppError.h"
#include "Connection.h"
#include "PackageFile.h"

namespace ovra::exchange {

QString AttachedPackage::schema() { return QStringLiteral("ovra_package"); }

AttachedPackage::AttachedPackage(db::Connection &local, PackageFile &package)
    : m_local(local), m_package(package), m_file(local, schema(), package.connection(), package.password())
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
                                           .arg(schema()))
                               .toLongLong();
    if (foreign > 0 || !m_package.unchangedSinceCheck())
        throw shell::AppError(PackageFile::changedText(m_package.fileName()));
}

} // namespace ovra::exchange
