/*
 * Tests a package's tables before its rows are relied on and throws at the first fault. The shape
 * of the tables comes first, because the later steps address rows by rowid; then the identity of
 * the candidates, then the values, column by column, against the delivered local schema. Rows that
 * would not be imported are left out of the value check: the live candidates yield a map from
 * rowid to label, which both selects the rows and names the candidate in the message.
 */
#include "PackageCheck.h"

#include "AppError.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "PackageCheckValue.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "Schema.h"
#include "Statement.h"

#include <QSet>

namespace ovra::exchange {

namespace {

QString quoted(const QString &name) { return db::Connection::quoteIdentifier(name); }

QString labelOf(const PackageCandidate &c) { return QStringLiteral("%1[证件号码：%2]").arg(c.name, c.number); }

const QString kUuid = QStringLiteral("候选人UUID");

// Describes one column without copying it: bytes points to memory the statement handed out, so the
// value must be used before the next step. A null column gives the default Value.
PackageCheckValue::Value valueAt(const db::Statement &q, int i, bool asText)
{
    PackageCheckValue::Value v;
    // The type is asked before the bytes, because SQLite may convert a value when its text is
    // fetched and its type is then no longer reliable.
    switch (q.type(i)) {
    case db::Statement::Type::Integer:
        v.kind = PackageCheckValue::Kind::Integer;
        break;
    case db::Statement::Type::Real:
        v.kind = PackageCheckValue::Kind::Real;
        v.real = q.real(i);
        break;
    case db::Statement::Type::Text:
        v.kind = PackageCheckValue::Kind::Text;
        // Stored text needs its bytes whatever the column's type. A number gets them only in a
        // text column: the integer 12 there keeps the kind Integer but carries the two characters
        // 12.
        asText = true;
        break;
    case db::Statement::Type::Blob: {
        v.kind = PackageCheckValue::Kind::Blob;
        const QByteArrayView blob = q.bytes(i);
        v.bytes = blob.data();
        v.size = blob.size();
        return v;
    }
    default:
        return v;
    }
    if (asText) {
        const QByteArrayView text = q.bytes(i);
        v.bytes = text.data();
        v.size = text.size();
        if (!v.bytes)
            v.bytes = "";
    }
    return v;
}

// Dates belong here as well, so a number stored in a datetime column is handed on with its text.
bool textColumn(const db::SchemaColumn &c)
{
    return c.type == QLatin1String("text") || c.type == QLatin1String("fixed") || c.type == QLatin1String("memo") ||
           c.type == QLatin1String("datetime");
}

} // namespace

PackageCheck::PackageCheck(PackageFile &package) : m_package(package), m_connection(package.reader()) {}

// Does not return. The checks rely on that and go on after a call as if the fault were ruled out.
void PackageCheck::damaged(const QString &why) const
{
    throw shell::AppError(QStringLiteral("数据文件“%1”已损坏：%2").arg(m_package.fileName(), why));
}

void PackageCheck::run()
{
    checkShapes();
    checkCandidates();
    const QList<PackageCandidate> live = m_package.candidates();
    {
        // Maps each live row to the label used in messages; rows marked deleted are missing from
        // it and so are not checked.
        Written master;
        for (const PackageCandidate &c : live)
            master.insert(c.rowid, labelOf(c));
        checkRows(PackageTables::candidates(), &master, {QStringLiteral("遴选部门ID"), QStringLiteral("提名渠道ID")}, kUuid);
    }
    for (const nomination::CandidateTable *t : nomination::CandidateTables::exportedChildren()) {
        Written written;
        for (const PackageCandidate &c : live) {
            // Child rows are found through the candidate's UUID, so rows that belong to no live
            // candidate stay out of the map.
            const QList<qint64> rows = m_package.rowsWhere(t->table, kUuid, c.uuid);
            // the local table keeps one row per candidate: a second one would fail half way
            if (t->shape == nomination::CandidateTable::Companion && rows.size() > 1)
                damaged(QStringLiteral("表 %1 中候选人%2有 %3 行，每名候选人只能有一行。").arg(t->table, labelOf(c)).arg(rows.size()));
            for (qint64 row : rows)
                written.insert(row, labelOf(c));
        }
        checkRows(t->table, &written, {QStringLiteral("候选人ID")}, kUuid);
    }
    const QString groupLink = QStringLiteral("遴选委员会UUID");
    // No map is passed for these three tables, so each of their rows is checked and a message
    // names no candidate.
    checkRows(PackageTables::department(), nullptr, {}, {});
    checkRows(PackageTables::committee(), nullptr, {}, groupLink);
    checkRows(PackageTables::committeeMembers(), nullptr, {QStringLiteral("遴选委员会ID")}, groupLink);
}

void PackageCheck::checkShapes()
{
    // rows are read in and linked through the engine's own row numbers
    QSet<QString> withoutRowid;
    db::Statement list(m_connection, QStringLiteral("PRAGMA %1.table_list").arg(quoted(m_package.schema())));
    const int nameColumn = 1;
    // The column is sought by name. If the engine does not report it, the index stays -1 and no
    // table is taken to lack row numbers.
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
        // In SQLite a real column with one of these names hides the row number, so a query for
        // rowid would read the sender's data instead. Case does not matter there, hence the
        // comparison.
        for (const QString &column : m_package.columns(table))
            for (const char *reserved : {"rowid", "_rowid_", "oid"})
                if (column.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
                    damaged(QStringLiteral("表 %1 有一列名为 %2，不是本系统写出的表。").arg(table, column));
    }
}

void PackageCheck::checkCandidates()
{
    db::Statement q(m_connection,
                    QStringLiteral("SELECT 姓名, 候选人UUID, 证件号码, 是否删除 = '否' FROM %1 ORDER BY rowid")
                        .arg(m_package.table(PackageTables::candidates())));
    QSet<QString> uuids;
    QSet<QString> numbers;
    while (q.step()) {
        const QString name = q.isNull(0) ? QString() : q.value(0).toString();
        const QString uuid = q.isNull(1) ? QString() : q.value(1).toString().trimmed();
        // Tested before the deleted mark, so even a deleted row must have a UUID; the number and
        // the duplicates concern live rows only.
        if (uuid.isEmpty())
            damaged(QStringLiteral("表 候选人 中的候选人%1没有候选人UUID。").arg(name));
        // The comparison in the query gives 1 just for 否; another value gives 0 and the row counts
        // as deleted.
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
        // Compared by key, so two UUIDs that differ only in what keyOf evens out are duplicates.
        const QString key = PackageFile::keyOf(uuid);
        if (uuids.contains(key))
            damaged(QStringLiteral("表 候选人 中有两名候选人的候选人UUID相同（%1）。").arg(uuid));
        uuids.insert(key);
    }
}

// A null map means that all rows are checked, an empty one that none would be written and the
// table need not be read. The columns named in replaced are left out, and link names the column
// that is judged as a link.
void PackageCheck::checkRows(const QString &table, const Written *written, const QStringList &replaced, const QString &link)
{
    if (written && written->isEmpty())
        return;
    const db::SchemaTable *local = db::Schema::delivered().table(table);
    // Without a delivered table of this name there are no column rules to test against.
    if (!local)
        return;
    std::vector<const db::SchemaColumn *> columns;
    QStringList select{QStringLiteral("rowid")};
    for (const db::SchemaColumn &column : local->columns) {
        // the local table numbers its rows itself
        if (column.type == QLatin1String("auto") || column.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
            replaced.contains(column.name, Qt::CaseInsensitive) || !m_package.hasColumn(table, column.name))
            continue;
        // Kept in step with select, which has rowid in front: columns[0] is result column 1,
        // columns[1] is result column 2. A column skipped above must enter neither list.
        columns.push_back(&column);
        // of a photograph or a document only its size matters: the engine then does not read it
        select << (column.type == QLatin1String("blob") ? QStringLiteral("length(%1)").arg(quoted(column.name)) : quoted(column.name));
    }
    db::Statement q(m_connection,
                    QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(select.join(QLatin1Char(',')), m_package.table(table)));
    while (q.step()) {
        const qint64 rowid = q.int64(0);
        const auto row = written ? written->constFind(rowid) : Written::const_iterator();
        if (written && row == written->constEnd())
            continue; // never written
        for (int i = 0; i < int(columns.size()); ++i) {
            const db::SchemaColumn &column = *columns[size_t(i)];
            const bool isLink = !link.isEmpty() && column.name == link;
            PackageCheckValue::Value value;
            if (column.type == QLatin1String("blob")) {
                // The query returned a length here, not the content, so the value carries a size
                // and no bytes. A null length leaves the default Value, as for other null columns.
                if (q.type(i + 1) != db::Statement::Type::Null)
                    value = {PackageCheckValue::Kind::Blob, 0, nullptr, q.int64(i + 1)};
            } else {
                value = valueAt(q, i + 1, textColumn(column));
            }
            const QString why = PackageCheckValue::problem(column, value, isLink);
            if (why.isEmpty())
                continue;
            // The iterator may be read only when there is a map; the rowid was found in it above.
            const QString whose = written ? QStringLiteral("（候选人%1）").arg(*row) : QString();
            damaged(QStringLiteral("表 %1 的列 %2 的值%3%4。").arg(table, column.name, why, whose));
        }
    }
}

} // namespace ovra::exchange
