/*
 * Carries what the commands share: parsing, help, usage errors and the reading of common options.
 * run refuses passwords on the command line, parses, answers --help, rejects surplus arguments and
 * only then calls the command's own execute. The option helpers called from there report bad input
 * through an error text, because their return values alone can also be valid answers. Callers
 * therefore start with an empty text and test it before using the result.
 */
#include "CliCommand.h"

#include "PasswordInput.h"
#include "Terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>


namespace ovra::cli {

void CliCommand::printOut(const QString &line) { Terminal::out(line); }

void CliCommand::printError(const QString &line) { Terminal::error(line); }

QCommandLineOption CliCommand::formatOption()
{
    return {QStringLiteral("format"), QStringLiteral("输出格式：text（默认，供人阅读）或 json（供程序处理）。"), QStringLiteral("格式"),
            QStringLiteral("text")};
}

bool CliCommand::wantsJson(QCommandLineParser &parser, QString *error)
{
    // The value is trimmed and lowercased before comparing, so JSON in capitals works too. An
    // empty value counts as text.
    const QString format = parser.value(QStringLiteral("format")).trimmed().toLower();
    if (format == QLatin1String("json"))
        return true;
    if (format != QLatin1String("text") && !format.isEmpty())
        *error = QStringLiteral("没有输出格式“%1”：请用 text 或 json。").arg(parser.value(QStringLiteral("format")));
    return false;
}

void CliCommand::printJson(const QJsonValue &value)
{
    QJsonDocument document;
    // A document holds an array or an object at its top. Any value that is not an array goes
    // through toObject, which turns a plain number or string into an empty object.
    if (value.isArray())
        document.setArray(value.toArray());
    else
        document.setObject(value.toObject());
    Terminal::outRaw(document.toJson(QJsonDocument::Indented));
}

int CliCommand::usageError(const QString &command, const QString &text)
{
    printError(QStringLiteral("ovra-cli %1：%2").arg(command, text));
    printError(QStringLiteral("用法见 ovra-cli %1 --help").arg(command));
    return Failure;
}

int CliCommand::run(const QStringList &argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本命令的用法。"));
    parser.addOption(help);
    parser.addOptions(options());
    if (!arguments().isEmpty())
        parser.addPositionalArgument(arguments(), QString());
    // a password written on the command line is refused, and never repeated back
    // (--password itself only says that one is asked for: it takes no value)
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString &a = argv.at(i);
        const bool valueAfterFlag = a == QLatin1String("--password") && i + 1 < argv.size() && !argv.at(i + 1).startsWith(QLatin1Char('-'));
        if (PasswordInput::looksLikePasswordArgument(a) || valueAfterFlag)
            return usageError(name(), PasswordInput::argumentRefusedText());
    }
    // parse returns false on an error, where process would end the program; that keeps the wording
    // and the exit status in this class. The parser skips the first element as the program name,
    // so the command's name is replaced there.
    if (!parser.parse(QStringList{QStringLiteral("ovra-cli ") + name()} + argv.mid(1)))
        return usageError(name(), optionErrorText(parser.errorText()));
    // Help is answered before the surplus arguments are tested and before execute, so it needs
    // nothing the command itself would need.
    if (parser.isSet(help)) {
        printOut(QStringLiteral("用法：ovra-cli [--database 文件] %1 %2").arg(name(), this->arguments()).trimmed());
        printOut(description());
        for (const QCommandLineOption &o : options()) {
            QString names;
            for (const QString &n : o.names())
                names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
            if (!o.valueName().isEmpty())
                names += QLatin1Char(' ') + o.valueName();
            printOut(QStringLiteral("  %1\n      %2").arg(names, o.description()));
        }
        return Success;
    }
    if (!takesPositionalArguments() && !parser.positionalArguments().isEmpty())
        return usageError(name(), QStringLiteral("多余的参数：%1。").arg(parser.positionalArguments().join(QLatin1Char(' '))));
    return execute(parser);
}

QString CliCommand::optionErrorText(const QString &parserError)
{
    // the parser's texts, which are English: "Unknown option 'x'.", "Unknown
    // options: x, y.", "Missing value after 'x'.", "Unexpected value after 'x'."
    static const struct {
        const char *pattern;
        const char *sentence;
    } kTexts[] = {
        {"^Unknown options?:? '?([^']*?)'?\\.?$", "没有选项“%1”。"},
        {"^Missing value after '([^']*)'\\.?$", "选项“%1”之后缺少值。"},
        {"^Unexpected value after '([^']*)'\\.?$", "选项“%1”不带值。"},
    };
    for (const auto &t : kTexts) {
        // From "Unknown option 'x'." the capture is x.
        const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(t.pattern)).match(parserError);
        if (m.hasMatch()) {
            QString option = m.captured(1);
            // The parser may name an option without its dashes: x becomes -x and foo becomes
            // --foo, while a captured --out stays as it is.
            if (!option.startsWith(QLatin1Char('-')))
                option.prepend(option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"));
            return QString::fromUtf8(t.sentence).arg(option);
        }
    }
    // A text that fits none of the patterns gets this general sentence, without the parser's own
    // words.
    return QStringLiteral("选项有误。");
}

QCommandLineOption CliCommand::outFolderOption(const QString &description)
{
    return {QStringLiteral("out"), description, QStringLiteral("文件夹")};
}

QString CliCommand::outFolder(QCommandLineParser &parser, QString *error)
{
    const QString folder = parser.value(QStringLiteral("out"));
    // An empty answer stands both for an option not given and for a folder that does not exist;
    // only the second sets the error.
    if (folder.isEmpty())
        return {};
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    return QFileInfo(folder).absoluteFilePath();
}

QList<qint64> CliCommand::candidateIds(QCommandLineParser &parser, bool all, QString *error)
{
    const bool byId = parser.isSet(QStringLiteral("id"));
    // Equal flags mean both or neither. Bare positional IDs without --id therefore count as
    // neither and are refused.
    if (all == byId) {
        *error = QStringLiteral("请给出 --all 或至少一个 --id（二者只取其一）。");
        return {};
    }
    if (all) {
        if (!parser.positionalArguments().isEmpty())
            *error = QStringLiteral("--all 之后不能再列出候选人 ID。");
        return {};
    }
    QList<qint64> ids;
    for (const QString &text : parser.values(QStringLiteral("id")) + parser.positionalArguments()) {
        // The arguments "--id 3,5 7 3" give 3, 5, 7: commas split, positional IDs join in, repeats
        // are dropped and the first order is kept. Empty parts are skipped, so "3,,5" gives 3 and
        // 5.
        for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = part.trimmed().toLongLong(&ok);
            // ok is false for a number too large for qint64 as well as for text. One bad part
            // discards the whole list.
            if (!ok || id <= 0) {
                *error = QStringLiteral("“%1”不是候选人 ID（正整数）。").arg(part);
                return {};
            }
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

} // namespace ovra::cli
