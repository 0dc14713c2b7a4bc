/*
 * Holds the commands of ovra-cli and starts the one the user names. run reads the global options
 * from left to right, storing the database and password descriptor in DatabaseCommand, until it
 * meets the first argument that is no option. That argument is looked up by name, and the command
 * parses the rest itself. The settings must be in place before the command runs, which is why
 * global options are accepted only in front of it.
 */
#include "CommandTable.h"

#include "BackupCommand.h"
#include "BackupsCommand.h"
#include "CheckCommand.h"
#include "DatabaseCommand.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "ListCommand.h"
#include "PasswordCommand.h"
#include "PasswordInput.h"
#include "PhotoCommand.h"
#include "PrintCommand.h"
#include "PrintListCommand.h"
#include "RestoreCommand.h"
#include "StatsCommand.h"

#include "ProgramVersion.h"
#include "Terminal.h"

namespace ovra::cli {

namespace {
void out(const QString &line) { Terminal::out(line); }
void err(const QString &line) { Terminal::error(line); }
} // namespace

const std::vector<std::unique_ptr<CliCommand>> &CommandTable::commands()
{
    // Built once, on the first call, and kept until the program ends, so the plain pointers from
    // find stay valid; callers must not delete them. The order here is the order in the help, and
    // a command left out can be neither found nor listed.
    static const auto table = [] {
        std::vector<std::unique_ptr<CliCommand>> t;
        t.push_back(std::make_unique<ListCommand>());
        t.push_back(std::make_unique<ExportCommand>());
        t.push_back(std::make_unique<ImportCommand>());
        t.push_back(std::make_unique<CheckCommand>());
        t.push_back(std::make_unique<PhotoCommand>());
        t.push_back(std::make_unique<PrintCommand>());
        t.push_back(std::make_unique<PrintListCommand>());
        t.push_back(std::make_unique<StatsCommand>());
        t.push_back(std::make_unique<PasswordCommand>());
        t.push_back(std::make_unique<BackupCommand>());
        t.push_back(std::make_unique<BackupsCommand>());
        t.push_back(std::make_unique<RestoreCommand>());
        return t;
    }();
    return table;
}

CliCommand *CommandTable::find(const QString &name)
{
    for (const auto &c : commands())
        if (c->name() == name)
            return c.get();
    return nullptr;
}

void CommandTable::printHelp()
{
    out(QStringLiteral("用法：ovra-cli [--database 文件] [--password-fd N] 命令 [选项]"));
    out(QStringLiteral("中国澄川院院士候选人提名系统的命令行：与程序中的页面做同样的数据交互与打印工作。"));
    out(QString());
    out(QStringLiteral("命令："));
    // The negative width pads names on the right to ten characters, which lines up the
    // descriptions.
    for (const auto &c : commands())
        out(QStringLiteral("  %1  %2").arg(c->name(), -10).arg(c->description()));
    out(QString());
    out(QStringLiteral("  --database 文件  本地数据库（默认为程序旁的 ovra2019.mdb）"));
    out(QStringLiteral("  --password-fd N  数据库设有本单位的密码时，从文件描述符 N 读入密码（每行一个）；"
                       "不给时在终端提示输入。密码从不写在命令行上"));
    out(QStringLiteral("  -h, --help       显示本帮助；ovra-cli 命令 --help 显示该命令的选项"));
    out(QStringLiteral("  -v, --version    显示版本"));
    out(QString());
    out(QStringLiteral("退出状态：0 成功；1 校验发现数据不完整；2 用法错误或操作失败。"));
}

int CommandTable::run(const QStringList &arguments)
{
    // global options come before the command
    int i = 1;
    while (i < arguments.size()) {
        const QString &a = arguments.at(i);
        // Help and version end the run at once, but options to their left have already taken
        // effect, and an error among those is reported first.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printHelp();
            return CliCommand::Success;
        }
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            Terminal::outRaw(shell::ProgramVersion::text(QStringLiteral("ovra-cli")).toUtf8());
            return CliCommand::Success;
        }
        if (a == QLatin1String("--database")) {
            if (i + 1 >= arguments.size()) {
                err(QStringLiteral("ovra-cli：--database 之后缺少文件名。"));
                return CliCommand::Failure;
            }
            // The next argument is taken as the file name whatever it looks like, even with a
            // leading dash.
            DatabaseCommand::setDefaultDatabase(arguments.at(i + 1));
            i += 2;
            continue;
        }
        if (a.startsWith(QLatin1String("--database="))) {
            // "--database=" is 11 characters long, so "--database=a.mdb" leaves a.mdb.
            DatabaseCommand::setDefaultDatabase(a.mid(11));
            ++i;
            continue;
        }
        if (a == QLatin1String("--password-fd") || a.startsWith(QLatin1String("--password-fd="))) {
            // Both "--password-fd 3" and "--password-fd=3" are taken. The joined form uses up one
            // argument and the other two, which decides how far i moves below.
            const bool joined = a.contains(QLatin1Char('='));
            if (!joined && i + 1 >= arguments.size()) {
                err(QStringLiteral("ovra-cli：--password-fd 之后缺少文件描述符的编号。"));
                return CliCommand::Failure;
            }
            QString error;
            if (!DatabaseCommand::takeDescriptor(joined ? a.section(QLatin1Char('='), 1) : arguments.at(i + 1), &error)) {
                err(QStringLiteral("ovra-cli：") + error);
                return CliCommand::Failure;
            }
            i += joined ? 1 : 2;
            continue;
        }
        // This must stay ahead of the unknown option test, whose message repeats the argument and
        // would show the password.
        if (PasswordInput::looksLikePasswordArgument(a) || a == QLatin1String("--password")) {
            err(QStringLiteral("ovra-cli：") + PasswordInput::argumentRefusedText());
            return CliCommand::Failure;
        }
        // A lone dash is not treated as an option; it ends the loop and is looked up as a command
        // name.
        if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            err(QStringLiteral("ovra-cli：没有选项“%1”。用法见 ovra-cli --help").arg(a));
            return CliCommand::Failure;
        }
        break;
    }
    if (i >= arguments.size()) {
        err(QStringLiteral("ovra-cli：缺少命令。用法见 ovra-cli --help"));
        return CliCommand::Failure;
    }
    CliCommand *command = find(arguments.at(i));
    if (!command) {
        err(QStringLiteral("ovra-cli：未知的命令“%1”。用法见 ovra-cli --help").arg(arguments.at(i)));
        return CliCommand::Failure;
    }
    // The command's name stays first, as CliCommand::run expects. For "ovra-cli --database a.mdb
    // list --format json", i is 3 and the command receives list, --format and json.
    return command->run(arguments.mid(i));
}

} // namespace ovra::cli
