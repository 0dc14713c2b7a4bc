/*
 * Turns database contents into text that tests can compare, changes the settings they start from,
 * and judges a receiver after an import. snapshot() is built on rowsOf(), wholeOrAbsent() compares
 * a receiver with a package, and plannedSteps() reports the query plans of a piece of work.
 */
#include "ExchangeTestSupport.h"

#include "CandidateTables.h"
#include "Connection.h"
#include "NullRule.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "Statement.h"
#include "StatementTrace.h"

#include <QCryptographicHash>

namespace ovra::test {

QStringList rowsOf(db::Connection &connection, const QString &table, const QString &where, const QVariantMap &params,
                   const QStringList &without)
{
    // The WHERE text goes in as SQL, so values belong in `params`; the table name alone is quoted.
    // The rowid order makes results comparable line by line.
    db::Statement q(connection, QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid")
                                             .arg(db::Connection::quoteIdentifier(table), where));
    q.bindAll(params);
    QStringList rows;
    while (q.step()) {
        QStringList values;
        for (int i = 0; i < q.columnCount(); ++i) {
            if (without.contains(q.columnName(i)))
                continue;
            const QVariant v = q.value(i);
            // NULL stays distinct from an empty text, and a blob appears as its SHA-1, so a
            // changed byte shows without the data being printed.
            QString shown = db::NullRule::isNull(v) ? QStringLiteral("<null>")
                            : v.typeId() == QMetaType::QByteArray
                                ? QStringLiteral("<blob %1>").arg(QString::fromLatin1(
                                      QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex()))
                                : v.toString();
            values << q.columnName(i) + QLatin1Char('=') + shown;
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList snapshot(db::Connection &connection)
{
    QStringList all;
    QStringList tables{QStringLiteral("遴选单位信息"), QStringLiteral("遴选委员会"), QStringLiteral("遴选委员会成员"),
                       QStringLiteral("下发系统设置")};
    for (const nomination::CandidateTable &t : nomination::CandidateTables::all())
        tables << t.table;
    // The table name in front keeps equal rows of different tables apart.
    for (const QString &t : tables)
        for (const QString &row : rowsOf(connection, t))
            all << t + QLatin1Char(':') + row;
    return all;
}

void setSettings(db::Connection &connection, const QString &channel, const QString &department, const QString &unit)
{
    // These are updates: a key with no row in 下发系统设置 stays unset.
    for (const auto &[key, value] : {std::pair{QStringLiteral("遴选部门类别ID"), channel},
                                     std::pair{QStringLiteral("遴选部门ID"), department},
                                     std::pair{QStringLiteral("是否提名单位"), unit}})
        connection.exec(QStringLiteral("UPDATE 下发系统设置 SET 值 = :V WHERE 字段 = :K"),
                        {{QStringLiteral("V"), value}, {QStringLiteral("K"), key}});
}

// Returns the package candidates found in the receiver and appends to `faults`, which it does not
// clear. An absent candidate is no fault; one with only some of its rows is.
QStringList wholeOrAbsent(db::Connection &receiver, const QString &packagePath, const QString &password, QStringList &faults)
{
    if (receiver.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        faults << QStringLiteral("the receiver fails quick_check");
    auto package = exchange::PackageFile::open(packagePath, password);
    QStringList present;
    for (const exchange::PackageCandidate &c : package->candidates()) {
        db::Statement q(receiver, QStringLiteral("SELECT ID FROM 候选人 WHERE 候选人UUID = :U"));
        q.bindAll({{QStringLiteral("U"), c.uuid}});
        QList<qint64> ids;
        while (q.step())
            ids << q.value(0).toLongLong();
        // A double candidate is noted, and the row counts then go on with the first ID.
        if (ids.size() > 1)
            faults << QStringLiteral("candidate %1 is there %2 times").arg(c.uuid).arg(ids.size());
        if (ids.isEmpty())
            continue;
        present << QStringLiteral("%1[证件号码：%2]").arg(c.name, c.number);
        for (const QString &table : exchange::PackageTables::children()) {
            // Rows are counted by 候选人UUID in the package and by the local 候选人ID in the receiver,
            // since IDs belong to one database. Sent 3 and found 2 is a fault; contents are not
            // compared.
            const int sent = package->rowsWhere(table, QStringLiteral("候选人UUID"), c.uuid).size();
            const int there = receiver.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人ID = :ID").arg(db::Connection::quoteIdentifier(table)),
                                              {{QStringLiteral("ID"), ids.first()}}).toInt();
            if (sent != there)
                faults << QStringLiteral("candidate %1: %2 rows of %3 instead of %4").arg(c.name).arg(there).arg(table).arg(sent);
        }
    }
    return present;
}

QStringList plannedSteps(db::Connection &connection, const std::function<void()> &work)
{
    // The trace must be in place before the work starts, and it is tied to this connection.
    db::StatementTrace trace(connection);
    work();
    return trace.plans();
}

} // namespace ovra::test
