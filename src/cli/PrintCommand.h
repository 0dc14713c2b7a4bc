#pragma once
#include "DatabaseCommand.h"

namespace ovra::cli {

// Makes the papers of one candidate's nomination document, each as a Word
// document, or all of them as one PDF; as PDFs also for many candidates at once.
class PrintCommand : public DatabaseCommand {
public:
    QString name() const override { return QStringLiteral("print"); }
    QString description() const override { return QStringLiteral("生成候选人的提名书（各部分的 Word 文件，或整份 PDF；PDF 可一次生成多名）。"); }
    QString arguments() const override { return QStringLiteral("--id N [--pdf] [--out 文件夹] | --pdf (--all | --id N...) [--out 文件夹]"); }

protected:
    QList<QCommandLineOption> commandOptions() const override;
    int execute(QCommandLineParser &parser, db::Connection &database) override;
};

} // namespace ovra::cli
