/*
 * Works out what an import would change in each local candidate it replaces. The plan gives pairs
 * of package candidate and local candidate; then, table by table, the rows of both sides are read
 * in bulk, grouped by candidate, and compared pair by pair. List tables are compared as
 * collections of rows, the others column by column. Stored files are judged by length and
 * fingerprint computed in the engine, so their contents are not loaded here. The result maps each
 * package candidate's key to one difference per local candidate.
 */
#include "CandidateDifferences.h"

#include "CandidateTables.h"
#include "Connection.h"
#include "ImportPlan.h"
#include "LocalSettings.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "Statement.h"
#include "Transaction.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

namespace ovra::exchange {

namespace {

QString quoted(const QString &name) { return db::Connection::quoteIdentifier(name); }

// Case is ignored because SQLite column names ignore it too.
bool oneOf(const QString &column, const QStringList &names)
{
    for (const QString &n : names)
        if (n.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// what the user sees: no value and empty text look the same in every page
QString shown(const db::Statement &q, int column)
{
    return q.isNull(column) ? QString() : q.value(column).toString();
}

struct Columns {
    QStringList compared;  // in the local table's order
    QStringList documents; // blobs, compared by length and fingerprint
};

// The columns of a local table that the package also has, without the keys,
// links and bookkeeping that differ between databases whatever the record.
Columns columnsOf(db::Connection &local, PackageFile &package, const nomination::CandidateTable &table)
{
    QStringList skipped{QStringLiteral("ID"), QStringLiteral("候选人ID"), QStringLiteral("候选人UUID"), QStringLiteral("创建时间"),
                        QStringLiteral("修改时间")};
    // In a list table this column is left out, so rows that only changed their number do not count
    // as different.
    if (table.shape == nomination::CandidateTable::List)
        skipped << QStringLiteral("序号");
    Columns out;
    db::Statement q(local, QStringLiteral("SELECT name, type FROM pragma_table_info(:T) ORDER BY cid"));
    q.bindAll({{QStringLiteral("T"), table.table}});
    while (q.step()) {
        const QString name = q.value(0).toString();
        // A column the package lacks is skipped too, since there is nothing to compare it with and
        // selecting it there would fail.
        if (oneOf(name, skipped) || !package.hasColumn(table.table, name))
            continue;
        (q.value(1).toString().compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0 ? out.documents : out.compared) << name;
    }
    return out;
}

// The order here is the contract with read(): first the compared columns, then two expressions per
// file. Two compared columns and one file give four. NULL stands in when nothing is left, because
// the callers put this list after a comma. Both connections must know the Digest function.
QString selectList(const Columns &c)
{
    QStringList parts;
    for (const QString &name : c.compared)
        parts << quoted(name);
    for (const QString &name : c.documents)
        parts << QStringLiteral("length(%1), Digest(%1)").arg(quoted(name));
    return parts.isEmpty() ? QStringLiteral("NULL") : parts.join(QLatin1Char(','));
}

// one row of a table as read: values of the compared columns, then length
// and fingerprint of each stored file
struct Values {
    QStringList values;
    QList<qint64> lengths;
    QStringList digests;
};

// `first` is the result column where selectList() begins; both queries pass 1, as column 0 holds
// the row's or candidate's id.
Values read(const db::Statement &q, int first, const Columns &c)
{
    Values v;
    int i = first;
    for (qsizetype k = 0; k < c.compared.size(); ++k)
        v.values << shown(q, i++);
    for (qsizetype k = 0; k < c.documents.size(); ++k) {
        // A missing file counts as length 0 with an empty fingerprint, the same as in a row that
        // does not exist.
        v.lengths << (q.isNull(i) ? 0 : q.value(i).toLongLong());
        ++i;
        v.digests << shown(q, i++);
    }
    return v;
}

// The separator keeps the values "a", "bc" and "ab", "c" from giving the same key.
QString contentKey(const QStringList &values) { return values.join(QChar(0x1f)); }

// Columns without a value are left out; a row with none at all gets the text for no value.
QString rowText(const Columns &c, const Values &v)
{
    QStringList parts;
    for (qsizetype k = 0; k < c.compared.size(); ++k)
        if (!v.values.at(k).isEmpty())
            parts << QStringLiteral("%1：%2").arg(c.compared.at(k), v.values.at(k));
    return parts.isEmpty() ? CandidateDifference::noValueText() : parts.join(QStringLiteral("；"));
}

struct Pair {
    QString key;     // the package candidate's UUID key
    qint64 localId;
    // An index and not a pointer, since the lists and the hash may move their contents while they
    // are being filled.
    qsizetype index; // in the result's list of its key
};

} // namespace

CandidateDifferences::Result CandidateDifferences::of(PackageFile &package, db::Connection &local, const ImportPlan &plan)
{
    Result result;
    QList<Pair> pairs;
    QHash<QString, QString> uuidOf; // key -> the package's UUID
    QHash<QString, qint64> rowidOf; // key -> its candidate row in the package
    for (const ImportPlan::Entry &e : plan.entries) {
        // Entries with an earlier file set or without a local candidate are passed over, so their
        // keys are absent from the result.
        if (!e.earlierFile.isEmpty() || e.local.isEmpty())
            continue;
        const QString key = PackageFile::keyOf(e.candidate.uuid);
        // If two entries share a key, the first one counts.
        if (result.contains(key))
            continue;
        QList<CandidateDifference> &list = result[key];
        for (const ImportPlan::Local &l : e.local) {
            CandidateDifference d;
            d.uuid = e.candidate.uuid;
            d.localId = l.id;
            // The size before appending is the position the new difference will take: 0 for the
            // first local candidate, 1 for the second.
            pairs.push_back({key, l.id, list.size()});
            list << d;
        }
        uuidOf.insert(key, e.candidate.uuid);
        rowidOf.insert(key, e.candidate.rowid);
    }
    if (pairs.isEmpty())
        return result;

    QStringList localIds;
    {
        QSet<qint64> seen;
        // One local candidate can be paired with several package candidates, but its rows need
        // reading only once. The ids are integers, so they can be written into the SQL text as
        // they are.
        for (const Pair &p : pairs)
            if (!seen.contains(p.localId)) {
                seen.insert(p.localId);
                localIds << QString::number(p.localId);
            }
    }
    // the import writes these two from the local settings, whatever the package holds
    const QHash<QString, QString> overrides{
        {QStringLiteral("遴选部门ID"), LocalSettings::read(local, QStringLiteral("遴选部门ID")).trimmed()},
        {QStringLiteral("提名渠道ID"), LocalSettings::read(local, QStringLiteral("遴选部门类别ID")).trimmed()}};

    db::Connection &pkg = package.connection();
    // the rows to read from a package table, as a temporary table of rowids
    // on its read-only connection (the file itself is never written)
    pkg.execScript(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS 差异行 (r INTEGER PRIMARY KEY)"));

    // The candidate table comes first, so its differences lead the result, followed by the child
    // tables in their listed order.
    QStringList tables{PackageTables::candidates()};
    tables << PackageTables::children();
    for (const QString &tableName : tables) {
        const nomination::CandidateTable *table = nomination::CandidateTables::find(tableName);
        if (!table || !local.tableExists(tableName))
            continue;
        const Columns columns = columnsOf(local, package, *table);
        const bool master = table->shape == nomination::CandidateTable::Master;
        const bool list = table->shape == nomination::CandidateTable::List;

        // the package's rows of these candidates, as the import copies them
        QHash<qint64, QString> keyOfRow;
        {
            // Rowids mean something only within one table, so those of the previous table must go
            // before the next are collected.
            pkg.execScript(QStringLiteral("DELETE FROM temp.差异行"));
            // Deferred takes no write lock at the start. The transaction groups the inserts into
            // the temporary table, and without commit() below they would be rolled back.
            db::Transaction transaction(pkg, db::Transaction::Mode::Deferred);
            db::Statement insert(pkg, QStringLiteral("INSERT OR IGNORE INTO temp.差异行 VALUES (:R)"));
            for (auto it = uuidOf.constBegin(); it != uuidOf.constEnd(); ++it) {
                // The candidate's own row is known by its rowid from the plan; rows of child
                // tables are found through the UUID that links them.
                const QList<qint64> rows = master ? QList<qint64>{rowidOf.value(it.key())}
                                                  : package.rowsWhere(tableName, QStringLiteral("候选人UUID"), it.value());
                for (qint64 r : rows) {
                    keyOfRow.insert(r, it.key());
                    // A statement that has been stepped must be reset before it takes new values.
                    insert.reset();
                    insert.bindAll({{QStringLiteral("R"), r}});
                    while (insert.step()) {
                    }
                }
            }
            transaction.commit();
        }
        QHash<QString, QList<Values>> theirs;
        {
            db::Statement q(pkg, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (SELECT r FROM temp.差异行) ORDER BY rowid")
                                              .arg(selectList(columns), quoted(tableName)));
            // The rowid leads back to the candidate through keyOfRow, so one query serves all
            // candidates of this table.
            while (q.step())
                theirs[keyOfRow.value(q.value(0).toLongLong())] << read(q, 1, columns);
        }
        QHash<qint64, QList<Values>> ours;
        {
            // Local rows are linked by the numeric id, not by the UUID used in the package.
            const QString key = master ? QStringLiteral("ID") : QStringLiteral("候选人ID");
            const QString order = list && oneOf(QStringLiteral("序号"), local.tableColumns(tableName)) ? QStringLiteral("\"序号\", rowid")
                                                                                                        : QStringLiteral("rowid");
            db::Statement q(local, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4) ORDER BY %1, %5")
                                                .arg(quoted(key), selectList(columns), quoted(tableName), localIds.join(QLatin1Char(',')), order));
            while (q.step())
                ours[q.value(0).toLongLong()] << read(q, 1, columns);
        }

        for (const Pair &p : pairs) {
            CandidateDifference &d = result[p.key][p.index];
            const QList<Values> pv = theirs.value(p.key);
            const QList<Values> lv = ours.value(p.localId);
            if (list) {
                // Equal rows are paired off one for one, so duplicates count. With local A, A, B
                // and package A, B, B, the first loop matches one A and one B and reports the
                // second B as added; the second loop uses up both matches and reports the other A
                // as removed.
                QHash<QString, int> localCount;
                for (const Values &v : lv)
                    ++localCount[contentKey(v.values)];
                QHash<QString, int> matched;
                for (const Values &v : pv) {
                    const QString k = contentKey(v.values);
                    if (localCount.value(k) > matched.value(k))
                        ++matched[k];
                    else
                        d.rows << CandidateDifference::Row{tableName, true, rowText(columns, v)};
                }
                for (const Values &v : lv) {
                    const QString k = contentKey(v.values);
                    // Each match covers one local row only, so it is taken away once used.
                    if (matched.value(k) > 0)
                        --matched[k];
                    else
                        d.rows << CandidateDifference::Row{tableName, false, rowText(columns, v)};
                }
                continue;
            }
            // one row a candidate: a row one side lacks has no values there
            Values none;
            for (qsizetype k = 0; k < columns.compared.size(); ++k)
                none.values << QString();
            for (qsizetype k = 0; k < columns.documents.size(); ++k) {
                none.lengths << 0;
                none.digests << QString();
            }
            const Values &a = lv.isEmpty() ? none : lv.first();
            const Values &b = pv.isEmpty() ? none : pv.first();
            for (qsizetype k = 0; k < columns.compared.size(); ++k) {
                const QString &column = columns.compared.at(k);
                // In the candidate's own row the two overridden columns compare against the local
                // setting. If the package holds 5 and the setting is 7, the import writes 7, so a
                // local row with 7 shows no difference.
                const QString written = master && overrides.contains(column) ? overrides.value(column) : b.values.at(k);
                // Both sides are text by now, so NULL equals an empty string and the number 1
                // equals the text "1".
                if (a.values.at(k) != written)
                    d.fields << CandidateDifference::Field{tableName, column, a.values.at(k), written};
            }
            // Every file column gets an entry, changed or not. No local file against 1200 bytes in
            // the package gives lengths 0 and 1200, so it is marked as changed.
            for (qsizetype k = 0; k < columns.documents.size(); ++k)
                d.documents << CandidateDifference::Document{tableName, columns.documents.at(k),
                                                             a.lengths.at(k) != b.lengths.at(k) || a.digests.at(k) != b.digests.at(k),
                                                             a.lengths.at(k), b.lengths.at(k)};
        }
    }
    return result;
}

} // namespace ovra::exchange
