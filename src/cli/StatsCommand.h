#pragma once
#include "DatabaseCommand.h"

namespace ovra::management {
struct StatsTable;
}

namespace ovra::cli {

// The collection in numbers: the candidates not marked deleted by division,
// unit, channel, sex, age, highest degree and completeness, each with its
// totals; as aligned tables or one JSON document.
class StatsCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("stats"); }
    QString description() const override { return QStringLiteral("统计候选人：按学部、单位、渠道、性别、年龄、学位、材料。"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;

private:
    static void printTable(const management::StatsTable &table);
};

} // namespace ovra::cli
