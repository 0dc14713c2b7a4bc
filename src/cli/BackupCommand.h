#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// A dated backup of the database now, checked and recorded.
class BackupCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString description() const override { return QStringLiteral("立即备份数据库（按日期命名，检查后保存在备份文件夹中）。"); }

protected:
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
