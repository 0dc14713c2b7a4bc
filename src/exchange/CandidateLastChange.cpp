#include "CandidateLastChange.h"

#include "Connection.h"
#include "ImportPlan.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "Statement.h"

#include <QStringList>

#include <functional>

namespace ovra::exchange {

namespace {

// "yyyy-MM-dd HH:mm:ss" from a barcode "k@yyyymmddhhnnsszzz", NULL for anything else
QString barcodeTime(const QString &column)
{
    const QString c = db::Connection::quoteIdentifier(column);
    return QStringLiteral("CASE WHEN %1 GLOB '?@[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]*' "
                          "THEN substr(%1,3,4)||'-'||substr(%1,7,2)||'-'||substr(%1,9,2)||' '||substr(%1,11,2)||':'||"
                          "substr(%1,13,2)||':'||substr(%1,15,2) END")
        .arg(c);
}

// The candidate row's barcode (school record, achievements). The opinions'
// barcodes are left out: they follow the photograph and the document in
// their row, and reading them would read every stored file.
const QStringList &barcodes()
{
    static const QStringList list{QStringLiteral("候选人信息条形码")};
    return list;
}

// One statement per table (a package allows few terms in a compound
// statement): the latest text by key, its form checked once per candidate
// afterwards. `keyOf` gives a table's key column, empty when it has none;
// `where` restricts the rows by that key.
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
        const QString k = db::Connection::quoteIdentifier(key);
        const QString t = db::Connection::quoteIdentifier(table);
        if (has(table, QStringLiteral("修改时间")))
            out << QStringLiteral("SELECT %1, max(\"修改时间\") FROM %2 WHERE %3 AND \"修改时间\" >= '0' GROUP BY %1").arg(k, t, where.arg(k));
        for (const QString &b : barcodes())
            if (has(table, b))
                out << QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4").arg(k, barcodeTime(b), t, where.arg(k));
    }
    return out;
}

// "yyyy-MM-dd HH:mm:ss" when the text begins so, else empty
QString wellFormed(const QString &text)
{
    static const QString form = QStringLiteral("0000-00-00 00:00:00");
    if (text.size() < form.size())
        return {};
    for (qsizetype i = 0; i < form.size(); ++i)
        if (form[i] == QLatin1Char('0') ? !text[i].isDigit() || text[i].unicode() > '9' : text[i] != form[i])
            return {};
    return text.left(form.size());
}

template <class Key>
void keepLatest(QHash<Key, QString> &out, const Key &key, const QString &text)
{
    const QString time = wellFormed(text);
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
        db::Statement q(package.connection(), s);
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
        db::Statement q(local, s);
        while (q.step())
            keepLatest(out, q.value(0).toLongLong(), q.value(1).toString());
    }
    return out;
}

void CandidateLastChange::fill(PackageFile &package, db::Connection &local, ImportPlan &plan)
{
    const QHash<QString, QString> theirs = ofPackage(package);
    QList<qint64> ids;
    for (const ImportPlan::Entry &e : plan.entries)
        for (const ImportPlan::Local &l : e.local)
            ids << l.id;
    const QHash<qint64, QString> ours = ofLocal(local, ids);
    for (ImportPlan::Entry &e : plan.entries) {
        e.candidate.modified = theirs.value(PackageFile::keyOf(e.candidate.uuid), e.candidate.modified);
        for (ImportPlan::Local &l : e.local)
            l.modified = ours.value(l.id, l.modified);
    }
}

} // namespace ovra::exchange
