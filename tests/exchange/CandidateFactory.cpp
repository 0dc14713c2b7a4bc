/*
 * Fills a test database with whole candidates whose generated values follow from a seed. add()
 * writes the master row and then the rows of the other candidate tables, taking columns from the
 * schema and table shapes from CandidateTables. value() makes each column's content by its type,
 * and insert() turns a map of columns into a bound statement. The rows hang together through the
 * candidate's ID and UUID, so the master row has to come first.
 */
#include "CandidateFactory.h"

#include "CandidateTables.h"
#include "Connection.h"
#include "Schema.h"
#include "Statement.h"
#include "Transaction.h"

#include <QDir>
#include <QUuid>

namespace ovra::test {

namespace {
// Parsed on the first call and kept until the program ends, so pointers to its tables and columns
// stay valid.
const db::Schema &schema()
{
    static const db::Schema s = db::Schema::fromFile(QDir(QStringLiteral(OVRA_SCHEMA_DIR)).filePath(QStringLiteral("tables.txt")));
    return s;
}
} // namespace

CandidateFactory::CandidateFactory(db::Connection &connection, Options options)
    : m_connection(connection), m_options(options)
{
}

CandidateFactory::CandidateFactory(db::Connection &connection) : CandidateFactory(connection, Options{}) {}

// Repeats a pattern full of quotes and SQL, then cuts it to exactly size characters. Code that
// pastes a value into a statement instead of binding it breaks on such text.
QString CandidateFactory::text(int seed, int size)
{
    const QString pattern = QStringLiteral("%1'\"; DROP TABLE 候选人;--澄川院院士候选人提名 O'Brien ").arg(seed);
    QString out;
    while (out.size() < size)
        out += pattern;
    return out.left(size);
}

// The same arguments give the same value, so a test can work out what was stored. The table and
// column must exist in the schema, as the lookups are used directly.
QVariant CandidateFactory::value(const QString &table, const QString &column, int seed, int row)
{
    const db::SchemaColumn *c = schema().table(table)->column(column);
    const QString &type = c->type;
    // Seed 3, row 1 and a column name of two characters give 300 + 10 + 2 = 312.
    if (type == QLatin1String("int"))
        return qlonglong(seed * 100 + row * 10 + column.size());
    // The seed picks the month and the row the day: seed 3, row 0 is 2019-04-01, and seed 12 is
    // January again.
    if (type == QLatin1String("datetime"))
        return QStringLiteral("2019-%1-%2 10:20:30").arg(1 + seed % 12, 2, 10, QLatin1Char('0')).arg(1 + row, 2, 10, QLatin1Char('0'));
    if (type == QLatin1String("memo"))
        return text(seed + row, 600);
    if (type == QLatin1String("blob")) {
        // A negative documentSize means no special size, and the document gets blobSize like other
        // blobs.
        const bool document = column == QStringLiteral("主要成就文档") && m_options.documentSize >= 0;
        QByteArray b(document ? m_options.documentSize : m_options.blobSize, '\0');
        // The bytes run through all 256 values, zero included, so content cut at a zero byte shows
        // up.
        for (int i = 0; i < b.size(); ++i)
            b[i] = char((i * 31 + seed + row) & 0xff);
        return b;
    }
    // text(n) and fixed(n): the full size; a column without one gets a sentence
    return text(seed + row, c->size > 0 ? c->size : 40);
}

void CandidateFactory::insert(const QString &table, const QVariantMap &values)
{
    QStringList names;
    QStringList marks;
    QVariantMap params;
    int i = 0;
    // The map is sorted by column name, so the same columns always give the same SQL text for
    // cached(). Values are bound as p0, p1 and so on and never enter that text.
    for (auto it = values.begin(); it != values.end(); ++it, ++i) {
        names << db::Connection::quoteIdentifier(it.key());
        marks << QStringLiteral(":p%1").arg(i);
        params.insert(QStringLiteral("p%1").arg(i), it.value());
    }
    auto &statement = m_connection.cached(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(db::Connection::quoteIdentifier(table), names.join(QLatin1Char(',')),
                                                   marks.join(QLatin1Char(','))));
    statement.bindAll(params);
    while (statement.step()) {
    }
}

qint64 CandidateFactory::add(int seed, const QVariantMap &overrides)
{
    // One transaction for all rows: a throw before the commit leaves no half-written candidate.
    db::Transaction transaction(m_connection);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    QVariantMap row;
    // Auto columns are left out so that the engine assigns the ID.
    for (const db::SchemaColumn &c : schema().table(QStringLiteral("候选人"))->columns)
        if (c.type != QLatin1String("auto"))
            row.insert(c.name, value(QStringLiteral("候选人"), c.name, seed, 0));
    row.insert(QStringLiteral("候选人UUID"), uuid);
    row.insert(QStringLiteral("增选年度"), QStringLiteral("2027"));
    row.insert(QStringLiteral("证件号码"), QStringLiteral("11010119700101%1'X").arg(seed, 6, 10, QLatin1Char('0')));
    row.insert(QStringLiteral("是否删除"), QStringLiteral("否"));
    row.insert(QStringLiteral("提名渠道ID"), m_options.channel);
    // Applied last, so a test can replace even the fixed values above, such as 是否删除. The child
    // rows below do not look at overrides.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        row.insert(it.key(), it.value());
    insert(QStringLiteral("候选人"), row);
    // Read at once, because each child insert changes the last ID.
    const qint64 id = m_connection.lastInsertId();

    for (const nomination::CandidateTable &t : nomination::CandidateTables::all()) {
        if (t.shape == nomination::CandidateTable::Master || t.shape == nomination::CandidateTable::Unused)
            continue;
        // With listRows 2 a list gets 2 rows whatever its limit; with listRows 0 it gets its
        // rowLimit, or 3 if it has none.
        const int rows = t.shape == nomination::CandidateTable::Companion ? 1
                         : m_options.listRows > 0                         ? m_options.listRows
                         : t.rowLimit > 0                                 ? t.rowLimit
                                                                          : 3;
        for (int r = 0; r < rows; ++r) {
            QVariantMap child;
            for (const db::SchemaColumn &c : schema().table(t.table)->columns)
                if (c.type != QLatin1String("auto"))
                    child.insert(c.name, value(t.table, c.name, seed, r));
            // Set after the generated values, which would otherwise leave made-up numbers in the
            // linking columns.
            child.insert(QStringLiteral("候选人ID"), id);
            child.insert(QStringLiteral("候选人UUID"), uuid);
            child.insert(QStringLiteral("增选年度"), QStringLiteral("2027"));
            if (t.shape == nomination::CandidateTable::List)
                child.insert(QStringLiteral("序号"), r + 1);
            insert(t.table, child);
        }
    }
    transaction.commit();
    return id;
}

// Writes the committee, then its members numbered from 1, with 投票人数 equal to their count. It opens
// no transaction of its own, so a caller wanting all or nothing must hold one.
void CandidateFactory::addCommittee(const QString &uuid, const QString &name, int members)
{
    insert(QStringLiteral("遴选委员会"), {{QStringLiteral("遴选委员会UUID"), uuid}, {QStringLiteral("增选年度"), QStringLiteral("2027")},
                                         {QStringLiteral("遴选部门ID"), 82}, {QStringLiteral("序号"), 1},
                                         {QStringLiteral("名称"), name}, {QStringLiteral("投票人数"), members}});
    const qint64 group = m_connection.lastInsertId();
    for (int i = 0; i < members; ++i)
        insert(QStringLiteral("遴选委员会成员"),
               {{QStringLiteral("增选年度"), QStringLiteral("2027")}, {QStringLiteral("遴选委员会ID"), group},
                {QStringLiteral("遴选委员会UUID"), uuid}, {QStringLiteral("序号"), i + 1},
                {QStringLiteral("姓名"), QStringLiteral("委员%1").arg(i + 1)}, {QStringLiteral("工作单位"), name}});
}

} // namespace ovra::test
