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
    // the damaged file is kept aside and the backup takes its place
    int executeOnDamaged(QCommandLineParser &parser, const QString &path) override;

private:
    // the backup named on the command line: a path, or a name in the backup folder
    static QString backupFile(QCommandLineParser &parser, const QString &folder);
};

} // namespace ovra::cli
