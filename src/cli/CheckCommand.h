#pragma once
#include "DatabaseCommand.h"

#include <QList>

#include <vector>

namespace ovra::nomination {
struct CandidateCompleteness;
struct PlausibilityHint;
} // namespace ovra::nomination

namespace ovra::cli {

// The completeness check: the page's log lines on standard output, then
// the hints (提示) on values that look wrong, which never change the
// verdict; or one JSON object per candidate. Exit status 1 when a
// candidate's record is incomplete.
class CheckCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("check"); }
    QString description() const override { return QStringLiteral("校验候选人数据是否完整；有不完整的候选人时退出状态为 1。"); }
    QString arguments() const override { return QStringLiteral("(--all | --id N ...)"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
    bool changesNothing(QCommandLineParser &) const override { return true; }

private:
    static int writeJson(const std::vector<nomination::CandidateCompleteness> &results,
                         const QList<nomination::PlausibilityHint> &hints);
};

} // namespace ovra::cli
