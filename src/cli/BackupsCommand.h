#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// The dated backups, newest first: time, reason, candidates, size, state;
// or a JSON array of the same.
class BackupsCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("backups"); }
    QString description() const override { return QStringLiteral("列出数据库的备份：时间、原因、候选人数、大小、是否完好。"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
    bool changesNothing(QCommandLineParser &) const override { return true; }
    // the backups are what a damaged database needs most
    int executeOnDamaged(QCommandLineParser &parser, const QString &path) override;

private:
    int list(QCommandLineParser &parser, const QString &databasePath);
};

} // namespace ovra::cli
