/*
 * Copies rows from a package table into the local table of the same name, column by column. A
 * plan, the SELECT and INSERT for one table, condition and set of overrides, is built once and
 * reused; insertRow then moves each source row through it. No transaction is opened here, so after
 * a failure the caller must undo the rows already inserted.
 */
#include "RowCopy.h"

#include "AppError.h"
#include "Connection.h"
#include "ConstraintText.h"
#include "DbError.h"
#include "PackageFile.h"
#include "ResetAfterUse.h"
#include "Statement.h"

namespace ovra::exchange {

namespace {
QString quoted(const QString &name) { return db::Connection::quoteIdentifier(name); }
} // namespace

RowCopy::RowCopy(PackageFile &package, db::Connection &local) : m_package(package), m_local(local) {}

QString RowCopy::failureText(const QString &table, const QString &engineText) const
{
    // a value too long for our column (or missing) in the user's words
    return QStringLiteral("数据文件“%1”的表 %2 不能导入：%3")
        .arg(m_package.fileName(), table, db::ConstraintText::withExplanation(m_local, engineText, table));
}

QStringList RowCopy::copiedColumns(const QString &table, const QStringList &overrides)
{
    QStringList copied;
    for (const QString &column : m_local.tableColumns(table)) {
        // The sender's ID is left out so that the local database assigns its own, which
        // importCandidate reads back to link the child rows.
        if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        bool overridden = false;
        for (const QString &o : overrides)
            overridden = overridden || o.compare(column, Qt::CaseInsensitive) == 0;
        if (!overridden && m_package.hasColumn(table, column))
            copied << column;
    }
    return copied;
}

const RowCopy::Plan &RowCopy::plan(const QString &table, const QString &where, const QStringList &overrides)
{
    // Only the names of the overrides enter the key, not their values: candidates with different
    // local IDs share one plan and the values are bound per row.
    const QString key = table + QLatin1Char('\n') + where + QLatin1Char('\n') + overrides.join(QLatin1Char(','));
    auto it = m_plans.find(key);
    if (it != m_plans.end())
        return *it;

    const QStringList copied = copiedColumns(table, overrides);
    Plan p;
    p.overrides = overrides;
    QStringList select;
    for (const QString &c : copied)
        select << quoted(c);
    // With no shared column, NULL keeps the SELECT valid, so each source row still yields an
    // insert of the overrides alone.
    p.select = QStringLiteral("SELECT ") + (select.isEmpty() ? QStringLiteral("NULL") : select.join(QLatin1Char(','))) +
               QStringLiteral(" FROM ") + m_package.table(table) + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY rowid");
    QStringList targets = select;
    for (const QString &o : overrides)
        targets << quoted(o);
    QStringList marks;
    // Copied columns come first, overrides after: 3 copied and 2 overrides give ?1 to ?5, the
    // order insertRow binds in.
    for (int i = 1; i <= targets.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    p.insert = QStringLiteral("INSERT INTO ") + quoted(table) + QLatin1Char('(') + targets.join(QLatin1Char(',')) +
               QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return *m_plans.insert(key, p);
}

int RowCopy::insertRow(const Plan &p, const db::Statement &source, const QVariantMap &overrides)
{
    db::Statement &target = m_local.cached(p.insert);
    // Five marks less two overrides leave three copied columns; source column 0 goes to ?1, as
    // parameters count from 1.
    const int copiedColumns = int(p.insert.count(QLatin1Char('?'))) - int(p.overrides.size());
    int index = 1;
    for (int i = 0; i < copiedColumns; ++i)
        target.bindColumn(index++, source, i);
    for (const QString &o : p.overrides)
        target.bind(index++, overrides.value(o));
    while (target.step()) {
    }
    return m_local.changes();
}

// `where` goes into the SQL as it stands, so values belong in `params`.
int RowCopy::copy(const QString &table, const QString &where, const QVariantMap &params, const QVariantMap &overrides)
{
    try {
        const Plan &p = plan(table, where, overrides.keys());
        db::Statement source(m_package.reader(), p.select);
        source.bindAll(params);
        int rows = 0;
        while (source.step())
            rows += insertRow(p, source, overrides);
        return rows;
    } catch (const db::DbError &e) {
        throw shell::AppError(failureText(table, e.message()));
    }
}

int RowCopy::copyRows(const QString &table, const QList<qint64> &rowids, const QVariantMap &overrides)
{
    try {
        const Plan &p = plan(table, QStringLiteral("rowid = :R"), overrides.keys());
        int rows = 0;
        for (qint64 rowid : rowids) {
            db::Statement &source = m_package.reader().cached(p.select);
            // A single step leaves the cached statement on its row; the guard ends that use on
            // each pass, also when insertRow throws.
            const db::ResetAfterUse done{source};
            source.bindAll({{QStringLiteral("R"), rowid}});
            // A rowid that finds no row is passed over without an error, so the count falls short;
            // importCandidate relies on this when it expects exactly 1.
            if (source.step())
                rows += insertRow(p, source, overrides);
        }
        return rows;
    } catch (const db::DbError &e) {
        throw shell::AppError(failureText(table, e.message()));
    }
}

} // namespace ovra::exchange
