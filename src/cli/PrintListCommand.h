/*
 * Declares the print-list command: its name and help texts are inline, while its options and the
 * export itself come from overriding DatabaseCommand's protected hooks, where execute receives the
 * open connection.
 */
#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Writes the candidate list spreadsheet of the nominating body.
class PrintListCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("print-list"); }
    QString description() const override
    {
        return QStringLiteral("把候选人名单写成电子表格（与“打印候选人名单”页面相同）。");
    }
    QString arguments() const override { return QStringLiteral("[--out 文件夹] [--id N ...]"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
