#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// The completeness check: the page's log lines on standard output; exit
// status 1 when a candidate's record is incomplete.
class CheckCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("check"); }
    QString description() const override { return QStringLiteral("校验候选人数据是否完整；有不完整的候选人时退出状态为 1。"); }
    QString arguments() const override { return QStringLiteral("(--all | --id N ...)"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
