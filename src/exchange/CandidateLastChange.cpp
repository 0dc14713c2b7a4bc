#include "CandidateLastChange.h"

#include "Connection.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "Statement.h"

#include <QStringList>

#include <functional>

namespace ovra::exchange {

namespace {

// "yyyy-MM-dd HH:mm:ss" from a datetime column, NULL for anything else
QString timeOf(const QString &column)
{
    const QString c = db::Connection::quoteIdentifier(column);
    return QStringLiteral("CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]*' "
                          "THEN substr(%1,1,19) END")
        .arg(c);
}

// the same from a barcode "k@yyyymmddhhnnsszzz"
QString barcodeTime(const QString &column)
{
    const QString c = db::Connection::quoteIdentifier(column);
    return QStringLiteral("CASE WHEN %1 GLOB '?@[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]*' "
                          "THEN substr(%1,3,4)||'-'||substr(%1,7,2)||'-'||substr(%1,9,2)||' '||substr(%1,11,2)||':'||"
                          "substr(%1,13,2)||':'||substr(%1,15,2) END")
        .arg(c);
}

const QStringList &barcodes()
{
    static const QStringList list{QStringLiteral("候选人信息条形码"), QStringLiteral("单位审核意见条形码"),
                                  QStringLiteral("提名院士意见条形码"), QStringLiteral("推荐单位意见条形码"),
                                  QStringLiteral("遴选意见条形码")};
    return list;
}

// One statement per table (a package allows few terms in a compound
// statement): the latest time by key. `keyOf` gives a table's key column,
// empty when it has none; `where` restricts the rows by that key.
QStringList statements(const std::function<bool(const QString &, const QString &)> &has,
                       const std::function<QString(const QString &table)> &keyOf, const QString &where)
{
    QStringList out;
    QStringList tables{PackageTables::candidates()};
    tables << PackageTables::children();
    for (const QString &table : tables) {
        const QString key = keyOf(table);
        if (key.isEmpty())
            continue;
        QStringList times;
        if (has(table, QStringLiteral("修改时间")))
            times << timeOf(QStringLiteral("修改时间"));
        for (const QString &b : barcodes())
            if (has(table, b))
                times << barcodeTime(b);
        for (QString &t : times)
            t = QStringLiteral("ifnull(%1,'')").arg(t);
        if (times.isEmpty())
            continue;
        // max() of one argument is the aggregate: the row's latest needs two
        const QString latest = times.size() == 1 ? times.front() : QStringLiteral("max(%1)").arg(times.join(QLatin1Char(',')));
        const QString k = db::Connection::quoteIdentifier(key);
        out << QStringLiteral("SELECT %1, max(%2) FROM %3 WHERE %4 GROUP BY %1")
                   .arg(k, latest, db::Connection::quoteIdentifier(table), where.arg(k));
    }
    return out;
}

template <class Key>
void keepLatest(QHash<Key, QString> &out, const Key &key, const QString &time)
{
    if (time.isEmpty())
        return;
    auto it = out.find(key);
    if (it == out.end())
        out.insert(key, time);
    else if (time > *it)
        *it = time;
}

} // namespace

QHash<QString, QString> CandidateLastChange::ofPackage(PackageFile &package)
{
    QHash<QString, QString> out;
    const auto has = [&package](const QString &table, const QString &column) { return package.hasColumn(table, column); };
    const QStringList sql = statements(
        has, [&](const QString &table) { return has(table, QStringLiteral("候选人UUID")) ? QStringLiteral("候选人UUID") : QString(); },
        QStringLiteral("%1 IS NOT NULL"));
    for (const QString &s : sql) {
        db::Statement q(package.connection().handle(), s);
        while (q.step())
            keepLatest(out, PackageFile::keyOf(q.value(0).toString()), q.value(1).toString());
    }
    return out;
}

QHash<qint64, QString> CandidateLastChange::ofLocal(db::Connection &local, const QList<qint64> &ids)
{
    QHash<qint64, QString> out;
    if (ids.isEmpty())
        return out;
    QStringList list;
    for (qint64 id : ids)
        list << QString::number(id);
    QHash<QString, QStringList> columns;
    const auto has = [&](const QString &table, const QString &column) {
        auto it = columns.find(table);
        if (it == columns.end())
            it = columns.insert(table, local.tableExists(table) ? local.tableColumns(table) : QStringList());
        return it->contains(column, Qt::CaseInsensitive);
    };
    const QStringList sql = statements(
        has,
        [&](const QString &table) {
            const QString key = table == PackageTables::candidates() ? QStringLiteral("ID") : QStringLiteral("候选人ID");
            return has(table, key) ? key : QString();
        },
        QStringLiteral("%1 IN (") + list.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (const QString &s : sql) {
        db::Statement q(local.handle(), s);
        while (q.step())
            keepLatest(out, q.value(0).toLongLong(), q.value(1).toString());
    }
    return out;
}

} // namespace ovra::exchange
