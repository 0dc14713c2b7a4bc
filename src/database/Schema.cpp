#include "Schema.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace ovra::db {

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

Schema Schema::parse(const QString &source)
{
    static const QRegularExpression typePattern(QStringLiteral("^(auto|int|text|fixed|datetime|memo|blob)(?:\\((\\d+)\\))?$"));
    static const QRegularExpression defaultPattern(QStringLiteral("default\\s+'([^']*)'"));
    Schema schema;
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto fail = [&](const QString &why) {
            throw DbError(QStringLiteral("schema line %1: %2").arg(n + 1).arg(why));
        };
        QVariant defaultValue;
        const auto d = defaultPattern.match(line);
        if (d.hasMatch()) {
            defaultValue = d.captured(1);
            line.remove(d.capturedStart(), d.capturedLength());
        }
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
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
            for (const QString &c : columns)
                if (!schema.m_tables.back().column(c))
                    fail(QStringLiteral("index on unknown column %1").arg(c));
            schema.m_tables.back().indexes.push_back(columns);
            continue;
        }
        if (words.first() == QLatin1String("limit")) {
            bool number = false;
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
        if (words.size() < 2)
            fail(QStringLiteral("expected `<column> <type>`"));
        const auto t = typePattern.match(words[1]);
        if (!t.hasMatch())
            fail(QStringLiteral("unknown type %1").arg(words[1]));
        SchemaColumn column;
        column.name = words[0];
        column.type = t.captured(1);
        column.size = t.captured(2).toInt();
        column.defaultValue = defaultValue;
        for (int i = 2; i < words.size(); ++i) {
            if (words[i] == QLatin1String("key"))
                column.key = true;
            else if (words[i] == QLatin1String("req"))
                column.required = true;
            else
                fail(QStringLiteral("unknown flag %1").arg(words[i]));
        }
        if (column.type == QLatin1String("auto"))
            column.key = true;
        SchemaTable &table = schema.m_tables.back();
        if (table.column(column.name))
            fail(QStringLiteral("column %1 twice").arg(column.name));
        table.columns.push_back(column);
    }
    return schema;
}

const SchemaTable *Schema::table(const QString &name) const
{
    for (const auto &t : m_tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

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
        if (c.size > 0)
            def += QStringLiteral(" CONSTRAINT %1 CHECK(length(%1) <= %2)").arg(name).arg(c.size);
        if (c.key && c.type != QLatin1String("auto"))
            keys << name;
        parts << def;
    }
    if (!keys.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QLatin1Char(',')));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(Connection::quoteIdentifier(table.name),
                                                          parts.join(QStringLiteral(",\n  ")));
}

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
        const QStringList statements = indexStatements(t);
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            const QStringList &columns = t.indexes[i];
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
