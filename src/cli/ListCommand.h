#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// One line per candidate not marked deleted: ID, 姓名, 证件号码; or a JSON
// array of the same.
class ListCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("list"); }
    QString description() const override { return QStringLiteral("列出未删除的候选人：ID、姓名、证件号码。"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
    bool changesNothing(QCommandLineParser &) const override { return true; }
};

} // namespace ovra::cli
