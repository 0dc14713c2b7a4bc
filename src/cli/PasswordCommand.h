#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Sets or changes the database's own password, or with --remove returns to
// the installation's. The current own password (when there is one) is asked
// first, then the new one, from the terminal or as lines of --password-fd.
class PasswordCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("password"); }
    QString description() const override
    {
        return QStringLiteral("设置或修改本地数据库的本单位密码；--remove 恢复为安装密码。");
    }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
