#pragma once
#include "AttachedFile.h"

#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class PackageFile;

// A checked package attached read-only to the local connection, so that its
// rows are copied by the engine itself. Only its tables are read, under
// names we quote; while it is attached the connection trusts no schema, so
// nothing the package declares can call our functions. Detached again when
// this goes.
class AttachedPackage {
public:
    AttachedPackage(db::Connection &local, PackageFile &package);
    ~AttachedPackage();
    AttachedPackage(const AttachedPackage &) = delete;
    AttachedPackage &operator=(const AttachedPackage &) = delete;

    // "<schema>.<table>", quoted
    QString table(const QString &name) const;

    // Inside the local transaction, which now holds the package's read lock:
    // the attached file is still the one that was checked and declares no
    // view, trigger or virtual table. Throws a text naming the file otherwise.
    void confirmChecked();

    // "ovra_package", or the first of "ovra_package_2", … not in use on the
    // connection (another package may be attached there still)
    const QString &schema() const { return m_file.schema(); }

private:
    static QString freeSchema(db::Connection &local);

    db::Connection &m_local;
    PackageFile &m_package;
    db::AttachedFile m_file;
};

} // namespace ovra::exchange
