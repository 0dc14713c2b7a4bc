/*
 * Tests a package import by damaging valid input at random and checking what the import leaves
 * behind. The constructor prepares one good package and one receiver database; run copies both
 * files for a seed, lets mutate change the package copy through SQL, imports it and records each
 * broken invariant as a text. The receiver's snapshot must be taken before the import, because the
 * later checks compare against it. All choices of a case come from one seeded generator, so the
 * number and order of draws are part of what a seed means.
 */
#include "PackageFuzz.h"

#include "CandidateFactory.h"
#include "Connection.h"
#include "ExchangeTestSupport.h"
#include "PackageExport.h"
#include "PackageFile.h"
#include "PackageImport.h"
#include "PackageTables.h"
#include "Statement.h"
#include "TestDatabase.h"

#include <QFile>

#include <random>

namespace ovra::test {

namespace {

const QString kPackagePassword = QString::fromLatin1(ovra::test::kPassword);

// Table and column names cannot be bound as parameters, so they are put into the SQL text and must
// be quoted to be read as names.
QString quoted(const QString &name) { return db::Connection::quoteIdentifier(name); }

// Each draw advances the shared engine, so adding, removing or reordering one changes the later
// choices of existing seeds. The standard fixes the output of mt19937 but not that of its
// distributions; reducing by remainder keeps a seed's numbers the same across standard libraries.
struct Random {
    std::mt19937 engine;
    // The result lies in 0..n-1: an engine value of 17 with n = 5 gives 2. For n of zero or less
    // it returns 0 without drawing.
    int below(int n) { return n <= 0 ? 0 : int(engine() % unsigned(n)); }
    // The list must not be empty, since below(0) gives 0 and at(0) needs an element. The reference
    // points into the list, so a result picked from a temporary list must be used or copied within
    // the same expression.
    template <class T> const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }
};

QStringList packageTables(db::Connection &c)
{
    QStringList tables;
    // The engine's own tables, such as sqlite_sequence, are left out, so the table picked at
    // random is one of the package's.
    db::Statement q(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    while (q.step())
        tables << q.value(0).toString();
    return tables;
}

// a row of the table, or 0 when it has none
qint64 someRow(db::Connection &c, const QString &table, Random &random)
{
    const int rows = c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toInt();
    if (rows == 0)
        return 0;
    // Ordering by rowid ties a draw to one row: with 3 rows, a draw of 2 takes the highest rowid.
    // Counting first keeps the offset inside the table.
    return c.scalar(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1 OFFSET %2").arg(quoted(table)).arg(random.below(rows)))
        .toLongLong();
}

QVariant someValue(db::Connection &c, const QString &table, const QString &column, Random &random)
{
    switch (random.below(10)) {
    case 0: return QVariant();
    case 1: return QStringLiteral("");
    case 2: return QStringLiteral("abc");
    // 300 characters that take 900 bytes in UTF-8, so a length limit meets a value whose two sizes
    // differ.
    case 3: return QString(300, QChar(0x6587));
    case 4: return qlonglong(123456789);
    case 5: return qlonglong(-1);
    case 6: return 1.5;
    case 7:
        switch (random.below(3)) {
        // The length is given because the bytes start with a NUL, where a plain C string would
        // end.
        case 0: return QByteArray("\x00\xff", 2);
        case 1: return QStringLiteral("第一"); // text where a number belongs
        default: return QVariant(); // NULL again; invalid UTF-8 is a mutation of its own
        }
    case 8: // the value of another row: repeated UUIDs, numbers, IDs
        // mutate asks for a value only when the table has a row, so there is one to read. The row
        // drawn may be the one being changed, which then keeps its value.
        return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = %3").arg(quoted(column), quoted(table)).arg(someRow(c, table, random)));
    default:
        // Eight hexadecimal digits in braces: an engine value of 42 becomes {0000002a}. It has the
        // braces of a UUID but not its length.
        return QStringLiteral("{%1}").arg(random.engine(), 8, 16, QLatin1Char('0')).toLower();
    }
}

} // namespace

PackageFuzz::PackageFuzz() : m_folder(std::make_unique<TestDatabase>())
{
    m_package = m_folder->path(QStringLiteral("base-package.mdb"));
    {
        // The inner block closes the sender before the receiver is set up; only the written
        // package is needed from it.
        auto sender = m_folder->delivered(QStringLiteral("sender.mdb"));
        setSettings(*sender, QStringLiteral("2"), QStringLiteral("82"), QStringLiteral("0"));
        CandidateFactory factory(*sender, {64, 2, 2});
        factory.addCommittee(QStringLiteral("{G1}"), QStringLiteral("第一组"), 2);
        // A braced list is evaluated from left to right, so the three candidates are created in
        // the order 1, 2, 3.
        const QList<qint64> ids{factory.add(1), factory.add(2), factory.add(3)};
        exchange::PackageExport(*sender, kPackagePassword).write(ids, m_package);
    }
    m_receiver = m_folder->path(QStringLiteral("base-receiver.mdb"));
    auto receiver = m_folder->empty(QStringLiteral("base-receiver.mdb"));
    // The department, 82, is the sender's and the channel, 5, is not. With this pairing the import
    // offers the committee, so the cases reach that path too.
    for (const auto &[key, value] : {std::pair{"遴选部门类别ID", "5"}, std::pair{"遴选部门ID", "82"}, std::pair{"是否提名单位", "0"}})
        receiver->exec(QStringLiteral("INSERT INTO 下发系统设置 (字段, 值) VALUES (:K, :V)"),
                       {{QStringLiteral("K"), QString::fromUtf8(key)}, {QStringLiteral("V"), QString::fromUtf8(value)}});
    CandidateFactory local(*receiver, {64, 2, 5});
    local.add(2, {{QStringLiteral("姓名"), QStringLiteral("本地")}}); // the package's second replaces it
    // Candidate 9 is not in the package, so it must survive the import.
    local.add(9);
    local.addCommittee(QStringLiteral("{G1}"), QStringLiteral("旧的第一组"), 3);
}

// Defined here because the header only declares TestDatabase, and destroying the unique_ptr needs
// the complete type.
PackageFuzz::~PackageFuzz() = default;

// Returns the accepted SQL joined into one line and sets applied to the number of accepted
// changes. A round that finds no row, or whose statement the engine refuses, is not repeated, so
// applied can be 0 and the package still valid. The connection closes on return, before the import
// opens the file.
QString PackageFuzz::mutate(const QString &package, unsigned seed, int &applied)
{
    Random random{std::mt19937(seed)};
    auto c = db::Connection::open(package, kPackagePassword);
    // Lets values that break a CHECK constraint into the package; otherwise the engine would
    // refuse the update and the import would never see them.
    c->execScript(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    QStringList done;
    const int count = 1 + random.below(3);
    for (int i = 0; i < count; ++i) {
        // Read again in each round, because an earlier change may have dropped, renamed or created
        // a table.
        const QStringList tables = packageTables(*c);
        if (tables.isEmpty())
            break;
        const QString table = random.pick(tables);
        const QStringList columns = c->tableColumns(table);
        const QString column = columns.isEmpty() ? QString() : random.pick(columns);
        // Twelve kinds: 0 to 2 all change one value, which makes that the likeliest change, and 9
        // has no label of its own and falls to the default.
        const int kind = random.below(12);
        const qint64 row = someRow(*c, table, random);
        QString sql;
        QVariantMap params;
        switch (kind) {
        case 0:
        case 1:
        case 2: // one value
            if (row == 0 || column.isEmpty())
                continue;
            sql = QStringLiteral("UPDATE %1 SET %2 = :V WHERE rowid = %3").arg(quoted(table), quoted(column)).arg(row);
            params.insert(QStringLiteral("V"), someValue(*c, table, column, random));
            break;
        case 3: { // a row twice (the key numbered anew)
            if (row == 0)
                continue;
            QStringList copied;
            for (const QString &col : columns)
                if (col.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                    copied << quoted(col);
            // Without the ID column the engine numbers the copy itself, while the copied UUID now
            // occurs twice.
            sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE rowid = %3")
                      .arg(quoted(table), copied.join(QLatin1Char(',')))
                      .arg(row);
            break;
        }
        case 4:
            if (row == 0)
                continue;
            sql = QStringLiteral("DELETE FROM %1 WHERE rowid = %2").arg(quoted(table)).arg(row);
            break;
        case 5:
            sql = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoted(table), quoted(column));
            break;
        case 6:
            // rowid, oid and _rowid_ are SQLite's names for a row's key; a real column so named
            // hides the key from queries that use that name.
            sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                      .arg(quoted(table), random.pick(QStringList{QStringLiteral("多余"), QStringLiteral("rowid"), QStringLiteral("oid"),
                                                                  QStringLiteral("_rowid_"), column.toLower()}));
            break;
        case 7:
            sql = random.below(2) ? QStringLiteral("DROP TABLE %1").arg(quoted(table))
                                  : QStringLiteral("CREATE TABLE 候选人多余%1 (x)").arg(random.below(1000));
            break;
        case 8: // the candidates' table without its key: IDs repeat
            // CREATE TABLE AS SELECT copies columns and values but no primary key, which is what
            // lets the update give all rows the same ID.
            sql = QStringLiteral("CREATE TABLE t AS SELECT * FROM 候选人; DROP TABLE 候选人; ALTER TABLE t RENAME TO 候选人; "
                                 "UPDATE 候选人 SET ID = %1")
                      .arg(random.below(3));
            break;
        case 10: { // a link the import must read as the check does: lower case, a blob, invalid UTF-8
            const QString child = random.pick(exchange::PackageTables::children());
            const QString how = random.pick(QStringList{QStringLiteral("lower(候选人UUID)"), QStringLiteral("CAST(候选人UUID AS BLOB)"),
                                                        QStringLiteral("CAST(候选人UUID || X'FF' AS TEXT)")});
            // Adds a value of 60 characters to the same row. A child table without this column
            // refuses the whole statement.
            const QString also = random.below(2) ? QStringLiteral(", 增选年度 = printf('%.60c', 'x')") : QString();
            // The '%.60c' inserted here survives the later arg call, because a place marker needs
            // a digit right after the percent sign.
            sql = QStringLiteral("UPDATE %1 SET 候选人UUID = %2%3 WHERE rowid = (SELECT rowid FROM %1 ORDER BY rowid LIMIT 1 OFFSET %4)")
                      .arg(quoted(child), how, also)
                      .arg(random.below(4));
            break;
        }
        case 11: // a second companion row, or a text that is not UTF-8
            sql = random.below(2) ? QStringLiteral("INSERT INTO 候选人补充信息 (候选人ID, 候选人UUID) SELECT 候选人ID + 1000, "
                                                   "候选人UUID FROM 候选人补充信息 ORDER BY rowid LIMIT 1 OFFSET %1")
                                        .arg(random.below(3))
                                  : QStringLiteral("UPDATE %1 SET %2 = CAST(X'41E4B8' AS TEXT) WHERE rowid = %3")
                                        .arg(quoted(table), quoted(column.isEmpty() ? QStringLiteral("x") : column))
                                        .arg(row);
            break;
        default: // a child row moved to another candidate, or a UUID in lower case
            sql = random.below(2) ? QStringLiteral("UPDATE 候选人主要学历 SET 候选人UUID = (SELECT 候选人UUID FROM 候选人 "
                                                   "ORDER BY rowid LIMIT 1 OFFSET %1) WHERE rowid = (SELECT min(rowid) FROM 候选人主要学历)")
                                                    .arg(random.below(3))
                                  : QStringLiteral("UPDATE 候选人 SET 候选人UUID = lower(候选人UUID) WHERE rowid = %1").arg(row);
        }
        try {
            // execScript takes several statements at once, which the rebuilt candidates' table
            // needs; exec is used when a value is bound.
            if (params.isEmpty())
                c->execScript(sql);
            else
                c->exec(sql, params);
            done << sql;
        } catch (const std::exception &) {
            // a change the engine refuses is no change
        }
    }
    applied = int(done.size());
    return done.join(QStringLiteral(" | "));
}

// The case files have fixed names in the object's folder, so runs of one object must follow each
// other.
PackageFuzz::Outcome PackageFuzz::run(unsigned seed)
{
    Outcome outcome;
    const QString package = m_folder->path(QStringLiteral("case-package.mdb"));
    const QString receiverPath = m_folder->path(QStringLiteral("case-receiver.mdb"));
    // QFile::copy does not overwrite, so the files of the previous case have to go first.
    for (const QString &path : {package, receiverPath})
        QFile::remove(path);
    if (!QFile::copy(m_package, package) || !QFile::copy(m_receiver, receiverPath)) {
        // Reported as a fault, so a case that never ran cannot pass as one that held.
        outcome.faults << QStringLiteral("cannot copy the fixture");
        return outcome;
    }
    outcome.mutations = mutate(package, seed, outcome.applied);

    auto receiver = db::Connection::open(receiverPath, kPackagePassword);
    // Taken before the import; the comparisons for a refused or empty import rest on it.
    const QStringList before = snapshot(*receiver);
    ScriptedQuestions questions;
    questions.replace = true;
    questions.committee = true;
    const auto result = exchange::PackageImport(*receiver, questions).importFiles({package}, kPackagePassword);
    const auto fault = [&outcome](const QString &what) { outcome.faults << what; };

    if (receiver->inTransaction())
        fault(QStringLiteral("left inside a transaction"));
    // refused whole with the receiver as it was, or every candidate imported
    if (result.failedFiles > 0) {
        outcome.refused = true;
        if (questions.errors.isEmpty() || questions.errors.first().trimmed().isEmpty())
            fault(QStringLiteral("refused without a message"));
        if (!result.written.isEmpty() || result.committee)
            fault(QStringLiteral("refused after writing part of the file: %1").arg(result.written.join(',')));
        if (snapshot(*receiver) != before)
            fault(QStringLiteral("refused, yet the receiver changed"));
    }
    if (result.written.isEmpty() && result.failedFiles == 0 && snapshot(*receiver) != before)
        fault(QStringLiteral("nothing imported, yet the receiver changed"));
    if (result.committee && result.written.isEmpty())
        fault(QStringLiteral("the committee was replaced without any candidate"));

    // every candidate of the package in the receiver is whole, and the
    // result names exactly those
    QStringList present;
    // The helper reads the package again and may throw on a damaged one. That is acceptable only
    // if the import refused the file too.
    try {
        present = wholeOrAbsent(*receiver, package, kPackagePassword, outcome.faults);
    } catch (const std::exception &) {
        if (!outcome.refused)
            fault(QStringLiteral("imported a package that does not open"));
        return outcome;
    }
    // Compared as sets, so the order of the names does not matter.
    if (QSet<QString>(present.begin(), present.end()) != QSet<QString>(result.written.begin(), result.written.end()))
        fault(QStringLiteral("the result names %1, the file holds %2").arg(result.written.join(','), present.join(',')));
    // every answer is yes: an imported file brings every one of its candidates
    if (result.written.size() != result.added + result.replaced)
        fault(QStringLiteral("the counts do not match the candidates written"));
    // With both answers set to yes nothing is kept back, so an accepted file must bring as many
    // candidates as it lists.
    if (!outcome.refused) {
        const auto opened = exchange::PackageFile::open(package, kPackagePassword);
        if (present.size() != opened->candidates().size())
            fault(QStringLiteral("imported %1 of the file's %2 candidates").arg(present.size()).arg(opened->candidates().size()));
    }
    return outcome;
}

} // namespace ovra::test
