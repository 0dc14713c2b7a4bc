/*
 * Turns a schema folder, folders of row files and optional templates into one database file. The
 * build creates the tables in a temporary file, then runs the views script and inserts rows and
 * templates in a single transaction, adds the indexes and finally moves the file to its
 * destination. Problems in the sources surface as DbError with the path and, for a bad row, its
 * line, so a failed load can be traced to the text that caused it.
 */
#include "DatabaseBuilder.h"

#include "CompletenessRules.h"
#include "Connection.h"
#include "DbError.h"
#include "Schema.h"
#include "Transaction.h"
#include "PartFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ovra::tools {

using db::DbError;

DatabaseBuilder::DatabaseBuilder(QString schemaDir, QStringList rowDirs, QString templateDir)
    : m_schemaDir(std::move(schemaDir)), m_rowDirs(std::move(rowDirs)), m_templateDir(std::move(templateDir))
{
}

static QString readText(const QString &path)
{
    QFile file(path);
    // Opened without newline translation, so row files need bare LF endings: a CR would stay
    // attached to the last field of its line.
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Converts one field to the value that is bound. The null, empty text and file markers are tested
// before the column type, so an empty field in an int column gives null instead of a conversion
// error.
static QVariant cell(const QString &text, const db::SchemaColumn *column, const QString &baseDir)
{
    if (text.isEmpty())
        return {};
    if (text == QLatin1String("\"\""))
        return QString();
    // The path after the six-character prefix is taken relative to the row file's folder:
    // @file:img/a.png in /data/rows/x.tsv reads /data/rows/img/a.png. An absolute path is used as
    // it stands.
    if (text.startsWith(QLatin1String("@file:"))) {
        QFile file(QDir(baseDir).filePath(text.mid(6)));
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
        return file.readAll();
    }
    if (column && (column->type == QLatin1String("int") || column->type == QLatin1String("auto"))) {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("%1: '%2' is not an integer").arg(column->name, text));
        return n;
    }
    return text;
}

static void loadRows(db::Connection &connection, const db::Schema &schema, const QString &path)
{
    // The file name selects the table, with only the last extension removed.
    const QString table = QFileInfo(path).completeBaseName();
    const db::SchemaTable *definition = schema.table(table);
    if (!definition)
        throw DbError(QStringLiteral("%1: no table %2 in the schema").arg(path, table));
    QStringList lines = readText(path).split(QLatin1Char('\n'));
    // Only blank lines at the end are dropped. One between rows still counts as a row with a
    // single empty field, and fails the field count below if the table file has several columns.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;
    const QStringList header = lines.takeFirst().split(QLatin1Char('\t'));
    QStringList names, holders;
    for (int i = 0; i < header.size(); ++i) {
        if (!definition->column(header[i]))
            throw DbError(QStringLiteral("%1: no column %2 in table %3").arg(path, header[i], table));
        names << db::Connection::quoteIdentifier(header[i]);
        // Placeholders are numbered by position, so column names never have to serve as parameter
        // names. Two columns give VALUES (:c0,:c1), bound below under the keys c0 and c1.
        holders << QStringLiteral(":c%1").arg(i);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::Connection::quoteIdentifier(table), names.join(QLatin1Char(',')),
                                 holders.join(QLatin1Char(',')));
    const QString baseDir = QFileInfo(path).absolutePath();
    for (int n = 0; n < lines.size(); ++n) {
        const QStringList fields = lines[n].split(QLatin1Char('\t'));
        if (fields.size() != header.size())
            throw DbError(QStringLiteral("%1 line %2: %3 fields, expected %4")
                              .arg(path)
                              .arg(n + 2)
                              .arg(fields.size())
                              .arg(header.size()));
        QVariantMap params;
        for (int i = 0; i < fields.size(); ++i)
            params.insert(QStringLiteral("c%1").arg(i), cell(fields[i], definition->column(header[i]), baseDir));
        try {
            connection.exec(sql, params);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1 line %2: %3").arg(path).arg(n + 2).arg(e.message()));
        }
    }
}

static void loadTemplates(db::Connection &connection, const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        throw DbError(QStringLiteral("No template folder %1").arg(dir));
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    QStringList names;
    for (const QFileInfo &info : files) {
        const QString name = info.completeBaseName();
        // two files differing only in their extension would hide one another
        if (names.contains(name))
            throw DbError(QStringLiteral("%1: a second template named %2").arg(info.filePath(), name));
        names << name;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read %1: %2").arg(info.filePath(), file.errorString()));
        connection.exec(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES (:name, :content)"),
                        {{QStringLiteral("name"), name}, {QStringLiteral("content"), file.readAll()}});
    }
}

void DatabaseBuilder::build(const QString &outPath, const QString &password) const
{
    // Both schema sources are read before the temporary file is made, so a missing one leaves
    // nothing to clean up.
    const db::Schema schema = db::Schema::fromFile(QDir(m_schemaDir).filePath(QStringLiteral("tables.txt")));
    const QString views = readText(QDir(m_schemaDir).filePath(QStringLiteral("views.sql")));

    const QString partial = db::PartFile::temporaryFor(outPath);
    try {
        auto connection = db::Connection::create(partial, password);
        schema.createIn(*connection);
        {
            db::Transaction transaction(*connection);
            connection->execScript(views);
            for (const QString &dir : m_rowDirs) {
                // Folders load in the order given and files by name within each, which keeps the
                // insertion order the same from run to run.
                const QStringList files = QDir(dir).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
                for (const QString &file : files)
                    loadRows(*connection, schema, QDir(dir).filePath(file));
            }
            if (!m_templateDir.isEmpty())
                loadTemplates(*connection, m_templateDir);
            transaction.commit();
        }
        // the program's open would add them to the user's copy otherwise
        nomination::CompletenessRules::ensureIndexes(*connection);
    } catch (...) {
        // The connection is local to the try block, so it is already destroyed here and before the
        // move below. The handler catches everything, removes the partial file and passes the
        // original exception on.
        QFile::remove(partial);
        throw;
    }
    QString why;
    if (!db::PartFile::commit(partial, outPath, &why))
        throw DbError(QStringLiteral("Cannot move %1 to %2: %3").arg(partial, outPath, why));
}

} // namespace ovra::tools
