#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Puts a backup back in place of the database, after showing what it holds
// against today and backing today up.
class RestoreCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString description() const override { return QStringLiteral("用一份备份恢复数据库（先显示差别并询问，恢复前先备份今天的数据）。"); }
    QString arguments() const override { return QStringLiteral("备份文件"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
