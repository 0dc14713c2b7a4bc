// Builds the delivered database (or a test fixture) from the sources in data/.
#include "DatabaseBuilder.h"
#include "DbError.h"
#include "InstallationConfig.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString out, schema, templates;
    QStringList rows;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
        else if (args[i] == QLatin1String("--schema"))
            schema = args[i + 1];
        else if (args[i] == QLatin1String("--rows"))
            rows << args[i + 1];
        else if (args[i] == QLatin1String("--templates"))
            templates = args[i + 1];
    }
    if (out.isEmpty() || schema.isEmpty()) {
        std::fprintf(stderr, "usage: ovra-builddb --out <file> --schema <dir> [--rows <dir>]... [--templates <dir>]\n");
        return 2;
    }
    try {
        // the file takes the password of the installation it is built into
        const ovra::shell::InstallationConfig config(QFileInfo(out).absolutePath());
        ovra::tools::DatabaseBuilder(schema, rows, templates).build(out, config.databasePassword());
    } catch (const ovra::db::DbError &e) {
        std::fprintf(stderr, "ovra-builddb: %s\n", e.what());
        return 1;
    }
    return 0;
}
