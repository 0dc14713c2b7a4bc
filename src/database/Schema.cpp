#include "Schema.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <QFile>
#include <QRegularExpression>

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
            schema.m_tables.push_back(SchemaTable{words[1], {}});
            continue;
        }
        if (schema.m_tables.empty())
            fail(QStringLiteral("column outside a table"));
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

void Schema::createIn(Connection &connection) const
{
    Transaction transaction(connection);
    for (const auto &t : m_tables)
        connection.execScript(createStatement(t));
    transaction.commit();
}

} // namespace ovra::db
