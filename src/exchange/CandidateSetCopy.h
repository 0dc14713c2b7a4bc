#pragma once
#include "ImportPlan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class AttachedPackage;
class PackageFile;
class RowCopy;

// Writes planned candidates of an attached package with one statement per
// table for all of them: the local candidates that replaced ones take the
// place of go first, then the candidates (numbered by the local table, in
// the order given) and their rows (those PackageFile::rowsWhere links to
// them, the rows the pre-check read, in the package's order), the rows
// found through a temporary table of package row numbers and new owners.
// The database ends as if each candidate had been written in turn. Runs
// inside the caller's transaction; a failure throws and leaves undoing to it.
class CandidateSetCopy {
public:
    CandidateSetCopy(PackageFile &package, AttachedPackage &attached, db::Connection &local, RowCopy &columns,
                     const QVariantMap &overrides);
    ~CandidateSetCopy();
    CandidateSetCopy(const CandidateSetCopy &) = delete;
    CandidateSetCopy &operator=(const CandidateSetCopy &) = delete;

    void write(const QList<ImportPlan::Entry> &entries);

private:
    void removeReplaced(const QList<ImportPlan::Entry> &entries);
    QList<qint64> copyCandidates(const QList<ImportPlan::Entry> &entries);
    void copyChildren(const QList<ImportPlan::Entry> &entries, const QList<qint64> &localIds);
    // INSERT … SELECT of `table` from the rows of temp table part `part`
    QString insertSql(const QString &table, const QStringList &overrides, const QStringList &values);
    void addRow(int part, qint64 seq, qint64 row, const QVariant &owner);

    PackageFile &m_package;
    AttachedPackage &m_attached;
    db::Connection &m_local;
    RowCopy &m_columns;
    QVariantMap m_overrides;
    QHash<QString, QString> m_inserts; // by table
};

} // namespace ovra::exchange
