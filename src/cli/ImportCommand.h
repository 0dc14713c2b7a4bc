#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Imports every candidate of one or more packages; the questions of the
// page are answered by --replace and --committee (no by default). With
// --dry-run it only says what the import would do.
class ImportCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString description() const override { return QStringLiteral("导入一个或多个数据包中的全部候选人。"); }
    QString arguments() const override { return QStringLiteral("[--replace yes|no] [--committee yes|no] [--dry-run [--format text|json]] 文件..."); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
    bool changesNothing(QCommandLineParser &parser) const override;

private:
    int dryRun(const QStringList &files, db::Connection &database, bool replace, bool committee, bool json);
};

} // namespace ovra::cli
