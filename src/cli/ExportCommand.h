#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Writes chosen candidates into an exchange package.
class ExportCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("export"); }
    QString description() const override { return QStringLiteral("把选定的候选人导出为数据包。"); }
    QString arguments() const override { return QStringLiteral("--out 文件夹 --name 文件名 (--all | --id N ...)"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
    bool changesNothing(QCommandLineParser &) const override { return true; }
    bool writesBeside() const override { return true; } // the package is attached to write it
};

} // namespace ovra::cli
