#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace ovra::db {
class Connection;
class Statement;
} // namespace ovra::db

namespace ovra::exchange {

class PackageFile;

// Copies rows of a package table into the local table of the same name,
// column by name: only columns both tables have are copied, so a package
// of another version cannot shift a value into the wrong column. `ID` is
// numbered by the local table; override columns take the caller's value.
// Every value is bound. A failure names the file, the table and, for a
// value too long for its column, the column.
class RowCopy {
public:
    RowCopy(PackageFile &package, db::Connection &local);

    // Rows of `table` matching `where` (a condition with named parameters
    // from `params`); returns how many rows were written.
    int copy(const QString &table, const QString &where, const QVariantMap &params, const QVariantMap &overrides = {});

    // The package rows with these rowids, in this order; returns how many
    // rows were written.
    int copyRows(const QString &table, const QList<qint64> &rowids, const QVariantMap &overrides = {});

    QString failureText(const QString &table, const QString &engineText) const;

    // The columns a copy of `table` takes from the package: those both
    // tables have, without `ID` and the override columns, in the local order.
    QStringList copiedColumns(const QString &table, const QStringList &overrides);

private:
    struct Plan {
        QString select;
        QString insert;
        QStringList overrides;
    };
    const Plan &plan(const QString &table, const QString &where, const QStringList &overrides);
    int insertRow(const Plan &plan, const db::Statement &source, const QVariantMap &overrides);

    PackageFile &m_package;
    db::Connection &m_local;
    QHash<QString, Plan> m_plans;
};

} // namespace ovra::exchange
