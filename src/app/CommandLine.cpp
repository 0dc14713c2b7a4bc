/*
 * Reads the command line in one pass from left to right and stops at the first argument that
 * settles the outcome: help, version or an error. Until then it notes the database name and steps
 * over the options that belong to Qt, leaving argv itself unchanged. Without such an argument the
 * result keeps its default action, Start.
 */
#include "CommandLine.h"

#include <QStringList>

namespace ovra::app {

namespace {

// the options QGuiApplication and QApplication take from the command line
bool isQtOption(const QString &name, bool *takesValue)
{
    static const QStringList withValue{
        QStringLiteral("platform"),  QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),    QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"),         QStringLiteral("display"),
        QStringLiteral("geometry"),  QStringLiteral("style"),              QStringLiteral("stylesheet"),
        QStringLiteral("name"),      QStringLiteral("title"),              QStringLiteral("visual")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("sync")};
    *takesValue = withValue.contains(name);
    // The debugger option carries its value after the equals sign, so it matches by prefix and
    // takesValue stays false.
    return *takesValue || flags.contains(name) || name.startsWith(QLatin1String("qmljsdebugger="));
}

// The usage hint follows the text directly, so each message passed in ends with its own full stop.
QString failure(const QString &text) { return QStringLiteral("ovra：%1用法见 ovra --help").arg(text); }

} // namespace

CommandLine CommandLine::parse(int argc, const char *const *argv)
{
    CommandLine line;
    // Returns a copy of line, with any database name read so far still in it.
    const auto fail = [&line](const QString &text) {
        line.m_action = Action::Error;
        line.m_error = failure(text);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // What follows is not looked at: "--help --foo" gives Help, while "--foo --help" fails at
        // --foo.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            line.m_action = Action::Help;
            return line;
        }
        if (a == QLatin1String("-v") || a == QLatin1String("--version")) {
            line.m_action = Action::Version;
            return line;
        }
        if (a == QLatin1String("--database")) {
            if (i + 1 >= argc)
                return fail(QStringLiteral("--database 之后缺少文件名。"));
            // The next argument is taken as the name even if it begins with a dash; when the
            // option is repeated, the last one counts.
            line.m_database = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (a.startsWith(QLatin1String("--database="))) {
            // 11 is the length of "--database=", so "--database=a.mdb" leaves "a.mdb".
            line.m_database = a.mid(11);
            continue;
        }
        if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-"))
            return fail(QStringLiteral("多余的参数“%1”。").arg(a));
        // One dash or two make no difference: "-style" and "--style" both become "style".
        const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        bool takesValue = false;
        if (!isQtOption(name, &takesValue))
            return fail(QStringLiteral("没有选项“%1”。").arg(a));
        // Steps over the value as well; otherwise the "fusion" of "-style fusion" would be refused
        // as a surplus argument in the next round.
        if (takesValue && ++i >= argc)
            return fail(QStringLiteral("选项“%1”之后缺少值。").arg(a));
    }
    return line;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "用法：ovra [--database 文件]\n"
        "中国澄川院院士候选人提名系统：登记院士候选人，填写、检查、交换和打印提名材料。\n"
        "\n"
        "选项：\n"
        "  --database 文件  打开另一个数据库文件（设有本单位的密码时，启动时询问）\n"
        "  -h, --help       显示本帮助\n"
        "  -v, --version    显示版本\n"
        "\n"
        "不指定 --database 时，程序旁有可写的 ovra2019.mdb 就打开它；安装后的程序打开本用户的数据库\n"
        "~/.local/share/ovra/ovra2019.mdb（首次启动时从随程序提供的数据库复制）。\n"
        "数据存盘、读取、校验和打印也可在命令行完成，见 ovra-cli --help。\n");
}

} // namespace ovra::app
