#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Imports every candidate of one or more packages; the questions of the
// page are answered by --replace and --committee (no by default).
class ImportCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString description() const override { return QStringLiteral("导入一个或多个数据包中的全部候选人。"); }
    QString arguments() const override { return QStringLiteral("[--replace yes|no] [--committee yes|no] 文件..."); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
