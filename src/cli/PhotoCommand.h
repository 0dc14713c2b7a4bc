#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Sets a candidate's photograph from a JPEG file, converted as the
// basic-information tab converts it.
class PhotoCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("photo"); }
    QString description() const override { return QStringLiteral("用 JPEG 文件设置候选人的证件照（宽度须超过 320 像素）。"); }
    QString arguments() const override { return QStringLiteral("--id N 文件.jpg"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
