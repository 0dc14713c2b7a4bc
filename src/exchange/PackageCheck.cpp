/*
 * Tests an opened package against the shape and limits of the local schema and throws an AppError
 * at the first misfit. run() goes from structure to content: checkShapes() comes first because
 * checkCandidates() orders by rowid and needs a real row number, then come the identities, then
 * the values table by table. Candidate data is checked only where an import would write it,
 * committee tables as a whole. A normal return of run() is the only sign of success.
 */
#include "PackageCheck.h"

#include "AppError.h"
#include "Connection.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "Schema.h"
#include "Statement.h"

#include <QSet>

namespace ovra::exchange {

namespace {

QString quoted(const QString &name) { return db::Connection::quoteIdentifier(name); }

// Rows an import would write: live candidates and the rows linked to them.
const QString kLiveCandidates = QStringLiteral("是否删除 = '否'");
// Linked through the UUID because a sender's ID may repeat or be missing. A row whose UUID is NULL
// is not selected.
const QString kLinkedToLive =
    QStringLiteral("候选人UUID IN (SELECT 候选人UUID FROM 候选人 WHERE 是否删除 = '否')");

// A value an integer column would not keep as a whole number: a blob, a
// fraction, or a text that is not blank and not digits with an optional sign.
QString notWholeNumber(const QString &c)
{
    // Yields 1 for a bad value and 0 for a good one, so that the results can be summed. The first
    // GLOB asks for a leading digit, the second rules out any other character after it. 12, 3.0, '
    // -7 ', blank text and NULL pass; 2.5, '1 2', '1e3', a lone '-' and any blob do not.
    return QStringLiteral("(typeof(%1) = 'blob' OR (typeof(%1) = 'real' AND %1 <> CAST(%1 AS INTEGER)) OR "
                          "(typeof(%1) = 'text' AND trim(%1) <> '' AND NOT (ltrim(trim(%1), '+-') GLOB '[0-9]*' AND "
                          "NOT ltrim(trim(%1), '+-') GLOB '*[^0-9]*')))")
        .arg(c);
}

} // namespace

PackageCheck::PackageCheck(PackageFile &package) : m_package(package), m_connection(package.connection()) {}

// Does not return, and the checks rely on that: they go on as if the condition just tested cannot
// hold. Both texts go into one arg() call, so a % sign in the file name is not taken for a place
// marker.
void PackageCheck::damaged(const QString &why) const
{
    throw shell::AppError(QStringLiteral("数据文件“%1”已损坏：%2").arg(m_package.fileName(), why));
}

void PackageCheck::run()
{
    checkShapes();
    checkCandidates();
    checkValues(PackageTables::candidates(), kLiveCandidates);
    for (const QString &table : PackageTables::children())
        checkValues(table, kLinkedToLive);
    // The empty condition means that every row of the table is checked.
    for (const QString &table : PackageTables::committeeTables())
        checkValues(table, {});
}

void PackageCheck::checkShapes()
{
    // rows are read in and linked through the engine's own row numbers
    QSet<QString> withoutRowid;
    db::Statement list(m_connection.handle(), QStringLiteral("PRAGMA main.table_list"));
    const int nameColumn = 1;
    int wrColumn = -1;
    for (int i = 0; i < list.columnCount(); ++i)
        if (list.columnName(i) == QLatin1String("wr"))
            wrColumn = i;
    while (list.step())
        if (wrColumn >= 0 && list.value(wrColumn).toLongLong() != 0)
            withoutRowid.insert(list.value(nameColumn).toString());
    for (const QString &table : PackageTables::all()) {
        if (withoutRowid.contains(table))
            damaged(QStringLiteral("表 %1 没有行号（WITHOUT ROWID），不是本系统写出的表。").arg(table));
        // In SQLite a column with one of these names hides the row number of that name, so a query
        // by rowid would read the sender's data instead.
        for (const QString &column : m_package.columns(table))
            for (const char *reserved : {"rowid", "_rowid_", "oid"})
                if (column.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
                    damaged(QStringLiteral("表 %1 有一列名为 %2，不是本系统写出的表。").arg(table, column));
    }
}

void PackageCheck::checkCandidates()
{
    db::Statement q(m_connection.handle(),
                    QStringLiteral("SELECT 姓名, 候选人UUID, 证件号码, 是否删除 = '否' FROM 候选人 ORDER BY rowid"));
    QSet<QString> uuids;
    QSet<QString> numbers;
    while (q.step()) {
        const QString name = q.isNull(0) ? QString() : q.value(0).toString();
        const QString uuid = q.isNull(1) ? QString() : q.value(1).toString().trimmed();
        // Stands before the test for deleted rows, so even a deleted candidate needs a UUID, while
        // a number is asked of live ones only.
        if (uuid.isEmpty())
            damaged(QStringLiteral("表 候选人 中的候选人%1没有候选人UUID。").arg(name));
        if (q.value(3).toLongLong() == 0)
            continue; // marked deleted: never imported
        if (q.isNull(2) || q.value(2).toString().trimmed().isEmpty())
            damaged(QStringLiteral("表 候选人 中的候选人%1没有证件号码。").arg(name));
        // a sender's live candidates never share a number; here the second
        // would silently replace the first
        const QString number = PackageFile::keyOf(q.value(2).toString());
        if (numbers.contains(number))
            damaged(QStringLiteral("表 候选人 中有两名候选人的证件号码相同（%1）。").arg(q.value(2).toString()));
        numbers.insert(number);
        // The UUID was trimmed above, so two that differ only in surrounding blanks count as the
        // same.
        const QString key = PackageFile::keyOf(uuid);
        if (uuids.contains(key))
            damaged(QStringLiteral("表 候选人 中有两名候选人的候选人UUID相同（%1）。").arg(uuid));
        uuids.insert(key);
    }
}

// rows is an SQL condition that picks the rows to test, empty for the whole table.
void PackageCheck::checkValues(const QString &table, const QString &rows)
{
    // The local schema sets the limits, so a table it does not know has nothing to be measured
    // against.
    const db::SchemaTable *local = db::Schema::delivered().table(table);
    if (!local)
        return;
    struct Rule {
        QString column;
        QString why;
    };
    QList<Rule> rules;
    // Grows in step with rules: the sum at position i counts the rows that break rule i, and the
    // loop at the end depends on this.
    QStringList counts;
    // the columns an import numbers itself or fills with the local value
    static const QStringList replaced{QStringLiteral("ID"), QStringLiteral("候选人ID"), QStringLiteral("遴选部门ID"),
                                      QStringLiteral("提名渠道ID"), QStringLiteral("遴选委员会ID")};
    for (const db::SchemaColumn &column : local->columns) {
        // A column the package lacks cannot be queried, and the replaced ones never keep the
        // package's value.
        if (!m_package.hasColumn(table, column.name) || replaced.contains(column.name, Qt::CaseInsensitive))
            continue;
        const QString c = quoted(column.name);
        if (column.type == QLatin1String("int")) {
            counts << QStringLiteral("sum(%1)").arg(notWholeNumber(c));
            rules.push_back({column.name, QStringLiteral("不是整数")});
        } else if (column.size > 0) {
            // The comparison gives 1 or 0, so the sum is the number of texts that are too long.
            // With size 50, a text of 51 characters counts and a NULL does not.
            counts << QStringLiteral("sum(length(%1) > %2)").arg(c).arg(column.size);
            rules.push_back({column.name, QStringLiteral("超过本系统允许的长度（%1 个字符）").arg(column.size)});
        }
    }
    // Without any rule the SELECT would have no columns and be invalid SQL.
    if (counts.isEmpty())
        return;
    // One pass over the table answers all rules together.
    db::Statement q(m_connection.handle(), QStringLiteral("SELECT %1 FROM %2%3")
                                               .arg(counts.join(QLatin1Char(',')), quoted(table),
                                                    rows.isEmpty() ? QString() : QStringLiteral(" WHERE ") + rows));
    if (!q.step())
        return;
    for (int i = 0; i < rules.size(); ++i) {
        // Over no rows sum() gives NULL, which is no bad value either.
        const qint64 bad = q.value(i).toLongLong();
        if (bad > 0)
            damaged(QStringLiteral("表 %1 的列 %2 有 %3 行的值%4。").arg(table, rules[i].column).arg(bad).arg(rules[i].why));
    }
}

} // namespace ovra::exchange
