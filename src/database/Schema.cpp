/*
 * Turns a line-based table description into SchemaTable values, and those into SQL. parse() adds
 * each line to the table named last and throws a DbError with the line number at the first mistake
 * it detects. createIn() builds the tables in a database, while ensureIndexes() adds only absent
 * indexes to an existing one. Both take their index statements from indexStatements(), so the
 * index names agree on both paths.
 */
#include "Schema.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace ovra::db {

// The result points into `columns`, so it may dangle once a column is added; null means there is
// no such column. Case is ignored, as SQLite does for column names.
const SchemaColumn *SchemaTable::column(const QString &name) const
{
    for (const auto &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Schema Schema::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return parse(QString::fromUtf8(file.readAll()));
}

namespace {

// the ranks given so far, so that no two tables share a place
struct RecordRanks {
    std::set<int> load, exported, wiped;
};

// `fail` must throw, because the lines after each call rely on the check having held. The words
// are `record`, a shape, then pairs of name and value, so their count is even: `record list key Id
// set Jobs load 3` has eight words and gives key Id, setName Jobs and loadRank 3. `key` is
// mandatory, and `set` and `load` are accepted only together.
template <class Fail>
SchemaRecordPlace parseRecordPlace(const QStringList &words, const Fail &fail, RecordRanks &ranks)
{
    static const QStringList shapes = {QStringLiteral("master"), QStringLiteral("companion"), QStringLiteral("list"),
                                       QStringLiteral("unused")};
    const QString usage = QStringLiteral("expected `record <master|companion|list|unused> key <column> "
                                         "[set <name> load <n>] [export <n>] [wipe <n>]`");
    if (words.size() < 2 || !shapes.contains(words[1]) || words.size() % 2 != 0)
        fail(usage);
    SchemaRecordPlace place;
    place.shape = words[1];
    QStringList seen;
    // Zero is refused because a rank of 0 means "absent" in SchemaRecordPlace. Each kind of rank
    // has its own `taken` set: load 2 and export 2 may coexist, but two tables cannot both have
    // load 2.
    const auto rank = [&](const QString &word, std::set<int> &taken) {
        bool number = false;
        const int value = word.toInt(&number);
        if (!number || value <= 0)
            fail(usage);
        if (!taken.insert(value).second)
            fail(QStringLiteral("place %1 given twice").arg(value));
        return value;
    };
    for (int i = 2; i < words.size(); i += 2) {
        const QString &name = words[i];
        const QString &value = words[i + 1];
        // Without this check a second `key` on the line would silently overwrite the first.
        if (seen.contains(name))
            fail(usage);
        seen << name;
        if (name == QLatin1String("key"))
            place.key = value;
        else if (name == QLatin1String("set"))
            place.setName = value;
        else if (name == QLatin1String("load"))
            place.loadRank = rank(value, ranks.load);
        else if (name == QLatin1String("export"))
            place.exportRank = rank(value, ranks.exported);
        else if (name == QLatin1String("wipe"))
            place.wipeRank = rank(value, ranks.wiped);
        else
            fail(usage);
    }
    // the editor loads a set in its place, and only a set
    if (place.key.isEmpty() || place.setName.isEmpty() != (place.loadRank == 0))
        fail(usage);
    return place;
}

} // namespace

Schema Schema::parse(const QString &source)
{
    static const QRegularExpression typePattern(QStringLiteral("^(auto|int|text|fixed|datetime|memo|blob)(?:\\((\\d+)\\))?$"));
    static const QRegularExpression defaultPattern(QStringLiteral("default\\s+'([^']*)'"));
    Schema schema;
    RecordRanks ranks;
    std::vector<std::pair<size_t, int>> recordLines; // table, line: the key is checked once the columns are read
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto fail = [&](const QString &why) {
            throw DbError(QStringLiteral("schema line %1: %2").arg(n + 1).arg(why));
        };
        QVariant defaultValue;
        // The default is cut out before the line is split because its text may hold blanks.
        // `Status text(20) default 'not sent' req` yields the default `not sent` and leaves the
        // words `Status`, `text(20)` and `req`. The pattern ends at the next apostrophe, so a
        // default read here cannot contain one.
        const auto d = defaultPattern.match(line);
        if (d.hasMatch()) {
            defaultValue = d.captured(1);
            line.remove(d.capturedStart(), d.capturedLength());
        }
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The first word decides the kind of line, so `table`, `index`, `limit`, `caption` and
        // `record` cannot serve as column names.
        if (words.first() == QLatin1String("table")) {
            if (words.size() != 2)
                fail(QStringLiteral("expected `table <name>`"));
            SchemaTable table;
            table.name = words[1];
            schema.m_tables.push_back(table);
            continue;
        }
        if (schema.m_tables.empty())
            fail(QStringLiteral("column outside a table"));
        if (words.first() == QLatin1String("index")) {
            if (words.size() != 2)
                fail(QStringLiteral("expected `index <column>[,<column>…]`"));
            const QStringList columns = words[1].split(QLatin1Char(','));
            // Looks only at the columns read so far, so an `index` line must stand below the
            // columns it names.
            for (const QString &c : columns)
                if (!schema.m_tables.back().column(c))
                    fail(QStringLiteral("index on unknown column %1").arg(c));
            schema.m_tables.back().indexes.push_back(columns);
            continue;
        }
        if (words.first() == QLatin1String("limit")) {
            bool number = false;
            // With a wrong word count toInt() is never called and `number` stays false, so one
            // check below covers both a missing and a malformed limit.
            const int limit = words.size() == 2 ? words[1].toInt(&number) : 0;
            if (!number || limit <= 0)
                fail(QStringLiteral("expected `limit <rows>`"));
            schema.m_tables.back().rowLimit = limit;
            continue;
        }
        if (words.first() == QLatin1String("caption")) {
            if (words.size() != 2)
                fail(QStringLiteral("expected `caption <text>`"));
            schema.m_tables.back().caption = words[1];
            continue;
        }
        if (words.first() == QLatin1String("record")) {
            SchemaTable &table = schema.m_tables.back();
            if (table.record)
                fail(QStringLiteral("`record` twice in table %1").arg(table.name));
            table.record = parseRecordPlace(words, fail, ranks);
            // Keeps an index instead of a pointer, because m_tables may move its elements when a
            // later table is added.
            recordLines.push_back({schema.m_tables.size() - 1, n + 1});
            continue;
        }
        if (words.size() < 2)
            fail(QStringLiteral("expected `<column> <type>`"));
        const auto t = typePattern.match(words[1]);
        if (!t.hasMatch())
            fail(QStringLiteral("unknown type %1").arg(words[1]));
        SchemaColumn column;
        column.name = words[0];
        column.type = t.captured(1);
        // Without a size in brackets the second capture is empty and toInt() gives 0, the value
        // for "no limit".
        column.size = t.captured(2).toInt();
        column.defaultValue = defaultValue;
        // Flags are read from left to right, so `req nostar` is accepted while `nostar req` fails:
        // `required` is not yet set when `nostar` is met.
        for (int i = 2; i < words.size(); ++i) {
            if (words[i] == QLatin1String("key"))
                column.key = true;
            else if (words[i] == QLatin1String("req"))
                column.required = true;
            else if (words[i] == QLatin1String("nostar") && !column.required)
                fail(QStringLiteral("`nostar` only after `req`"));
            else if (words[i] == QLatin1String("nostar"))
                column.starred = false;
            else
                fail(QStringLiteral("unknown flag %1").arg(words[i]));
        }
        // An auto column is a key even without the flag, so readers of `key` need not test for the
        // type as well.
        if (column.type == QLatin1String("auto"))
            column.key = true;
        SchemaTable &table = schema.m_tables.back();
        if (table.column(column.name))
            fail(QStringLiteral("column %1 twice").arg(column.name));
        table.columns.push_back(column);
    }
    // Runs after the last line because a `record` line may stand above the column it names. The
    // stored line number lets the message still point at the `record` line.
    for (const auto &[index, line] : recordLines) {
        const SchemaTable &table = schema.m_tables[index];
        if (!table.column(table.record->key))
            throw DbError(QStringLiteral("schema line %1: key on unknown column %2").arg(line).arg(table.record->key));
    }
    return schema;
}

// Table names must match exactly, case included, unlike column names in SchemaTable::column().
const SchemaTable *Schema::table(const QString &name) const
{
    for (const auto &t : m_tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Builds one definition per column and puts the primary key at the end. `Code text(10) key` gives
// the type TEXT COLLATE NOCASE, a check that the length is at most 10, and a closing PRIMARY KEY
// on Code. `required` leaves no trace in the statement, so the engine itself accepts NULL in such
// a column.
QString Schema::createStatement(const SchemaTable &table) const
{
    QStringList parts;
    QStringList keys;
    for (const auto &c : table.columns) {
        const QString name = Connection::quoteIdentifier(c.name);
        QString def = name + QLatin1Char(' ');
        if (c.type == QLatin1String("auto"))
            def += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        else if (c.type == QLatin1String("int"))
            def += QStringLiteral("INTEGER");
        else if (c.type == QLatin1String("text") || c.type == QLatin1String("fixed"))
            def += QStringLiteral("TEXT COLLATE NOCASE");
        else if (c.type == QLatin1String("memo"))
            def += QStringLiteral("LONGTEXT COLLATE NOCASE");
        else if (c.type == QLatin1String("datetime"))
            def += QStringLiteral("DATETEXT");
        else
            def += QStringLiteral("BLOB");
        if (!c.defaultValue.isNull())
            def += QStringLiteral(" DEFAULT '%1'").arg(c.defaultValue.toString().replace(QLatin1Char('\''), QLatin1String("''")));
        // SQLite's length() counts characters for text and bytes for a blob. A NULL passes, since
        // a CHECK fails only when its result is false. The constraint carries the column's name,
        // which the engine's message then repeats.
        if (c.size > 0)
            def += QStringLiteral(" CONSTRAINT %1 CHECK(length(%1) <= %2)").arg(name).arg(c.size);
        // An auto column already declares itself the primary key, and SQLite rejects a second
        // PRIMARY KEY in one table. Several other keys form one joint key in column order.
        if (c.key && c.type != QLatin1String("auto"))
            keys << name;
        parts << def;
    }
    if (!keys.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QLatin1Char(',')));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(Connection::quoteIdentifier(table.name),
                                                          parts.join(QStringLiteral(",\n  ")));
}

// Table T with columns A and B gives ix_T_A_B. ensureIndexes() recognises an index by this name
// alone, so a changed scheme would make it build every index again beside the old ones.
QString Schema::indexName(const SchemaTable &table, const QStringList &columns)
{
    return QStringLiteral("ix_") + table.name + QLatin1Char('_') + columns.join(QLatin1Char('_'));
}

QStringList Schema::indexStatements(const SchemaTable &table) const
{
    QStringList statements;
    for (const QStringList &columns : table.indexes) {
        QStringList quoted;
        for (const QString &c : columns)
            quoted << Connection::quoteIdentifier(c);
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                          .arg(Connection::quoteIdentifier(indexName(table, columns)), Connection::quoteIdentifier(table.name),
                               quoted.join(QLatin1Char(',')));
    }
    return statements;
}

// CREATE TABLE has no IF NOT EXISTS here, so a table that is already there makes the call throw
// before the commit.
void Schema::createIn(Connection &connection) const
{
    Transaction transaction(connection);
    for (const auto &t : m_tables) {
        connection.execScript(createStatement(t));
        for (const QString &statement : indexStatements(t))
            connection.execScript(statement);
    }
    transaction.commit();
}

void Schema::ensureIndexes(Connection &connection) const
{
    // a file that may not be written is read as it is, only slower
    if (connection.isReadOnly())
        return;
    // Gathered before any transaction is opened, so a database that lacks nothing is only read.
    QStringList missing;
    for (const auto &t : m_tables) {
        if (t.indexes.empty() || !connection.tableExists(t.name))
            continue;
        const QStringList present = connection.tableColumns(t.name);
        const auto has = [&present](const QString &column) {
            for (const QString &p : present)
                if (p.compare(column, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        // Holds one statement per index in the order of t.indexes, which is why the same `i`
        // serves both lists below.
        const QStringList statements = indexStatements(t);
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            const QStringList &columns = t.indexes[i];
            // SQLite would refuse an index on an absent column, and that failure would stop the
            // other indexes from being added too.
            if (!std::all_of(columns.begin(), columns.end(), has))
                continue;
            const QVariant found = connection.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = :N"),
                                                     {{QStringLiteral("N"), indexName(t, columns)}});
            if (found.isNull())
                missing << statements.at(int(i));
        }
    }
    if (missing.isEmpty())
        return;
    Transaction transaction(connection);
    for (const QString &statement : missing)
        connection.execScript(statement);
    transaction.commit();
}

} // namespace ovra::db
