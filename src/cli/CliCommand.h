#pragma once
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;
class QJsonValue;

namespace ovra::cli {

// One command of ovra-cli: its name, a one-line description, its options
// and what it does. Exit statuses: 0 done, 1 checked and found wanting,
// 2 bad usage or a failed operation.
class CliCommand {
public:
    enum Status { Success = 0, Wanting = 1, Failure = 2 };

    virtual ~CliCommand() = default;
    virtual QString name() const = 0;
    virtual QString description() const = 0;
    virtual QList<QCommandLineOption> options() const { return {}; }
    virtual QString arguments() const { return {}; } // positional arguments, for the help text
    // whether anything but options may follow the command
    virtual bool takesPositionalArguments() const { return !arguments().isEmpty(); }

    // `argv` starts with the command's own name.
    int run(const QStringList &argv);

protected:
    virtual int execute(QCommandLineParser &parser) = 0;

    // --all, or the IDs of every --id and of the positional arguments that follow
    // it; an empty list and an error text on bad usage.
    static QList<qint64> candidateIds(QCommandLineParser &parser, bool all, QString *error);
    static int usageError(const QString &command, const QString &text);
    // the parser's complaint in Chinese, its own words below
    static QString optionErrorText(const QString &parserError);
    // --out as every command that writes documents reads it: an existing folder, absolute, or empty for the
    // command's default; an error text when it is no folder
    static QString outFolder(QCommandLineParser &parser, QString *error);
    static QCommandLineOption outFolderOption(const QString &description);
    static void printOut(const QString &line); // one line on standard output
    static void printError(const QString &line); // one line on standard error

    // --format text|json, for bodies that script their collection
    static QCommandLineOption formatOption();
    // whether --format json was asked; false with an error text for an unknown format
    static bool wantsJson(QCommandLineParser &parser, QString *error);
    // the whole answer as one JSON document on standard output (UTF-8, indented)
    static void printJson(const QJsonValue &value);
};

} // namespace ovra::cli
