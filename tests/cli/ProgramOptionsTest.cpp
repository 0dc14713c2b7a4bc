// --help, --version and wrong options of both programs, as a user meets them:
// the programs run as processes without a display.
#include "ProgramVersion.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// What one run leaves behind: its exit code and both output streams, decoded as UTF-8. A status of
// -1 marks a process that did not end normally, so it matches neither the 0 nor the 2 the cases
// expect.
struct ProcessRun {
    int status;
    QString out;
    QString err;
};

ProcessRun runWithoutDisplay(const QString &program, const QStringList &arguments)
{
    // The rest of the environment is kept for the programs. QT_QPA_PLATFORM goes with the display
    // variables: a value such as offscreen inherited from the test runner would choose a platform
    // that needs no display and hide the case under test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// a line of Qt's own, in English ("Unknown option", "could not connect to display", …)
bool hasEnglishSentence(const QString &text)
{
    // Matches three Latin words in a row, the second and third in lower case, as in "could not
    // connect". The programs' own "ovra-cli list：" passes, because a full-width colon follows
    // "list" instead of a third word.
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,} [a-z]{3,} [a-z]{2,}")));
}

} // namespace

TEST(ProgramOptions, HelpVersionAndWrongOptionsOfBothProgramsWithoutADisplay)
{
    const QString gui = QStringLiteral(OVRA_GUI_PROGRAM);
    const QString cli = QStringLiteral(OVRA_CLI);
    const QString release = ovra::shell::ProgramVersion::release();
    // inOut and inErr are fragments to look for, not whole texts. An entry left as {} is an empty
    // string, which every text contains, so its check passes for whatever that stream holds.
    const struct {
        QString program;
        QStringList arguments;
        int status;
        QString inOut;
        QString inErr;
    } cases[] = {
        {gui, {QStringLiteral("--help")}, 0, QStringLiteral("用法：ovra [--database 文件]"), {}},
        {gui, {QStringLiteral("-h")}, 0, QStringLiteral("ovra-cli --help"), {}},
        // a database with the office's own password is not opened with the installation's
        {gui, {QStringLiteral("--help")}, 0, QStringLiteral("设有本单位的密码时，启动时询问"), {}},
        {gui, {QStringLiteral("--version")}, 0, QStringLiteral("ovra %1\n").arg(release), {}},
        {gui, {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-v")}, 0, QStringLiteral("V20190101"), {}},
        {gui, {QStringLiteral("--frob")}, 2, {}, QStringLiteral("ovra：没有选项“--frob”。用法见 ovra --help")},
        {gui, {QStringLiteral("--database")}, 2, {}, QStringLiteral("--database 之后缺少文件名。")},
        {gui, {QStringLiteral("extra")}, 2, {}, QStringLiteral("多余的参数“extra”。")},
        {gui, {QStringLiteral("-style")}, 2, {}, QStringLiteral("选项“-style”之后缺少值。")},
        {cli, {QStringLiteral("--version")}, 0, QStringLiteral("ovra-cli %1\n").arg(release), {}},
        {cli, {QStringLiteral("-v")}, 0, QStringLiteral("软件版本 V20190101"), {}},
        {cli, {QStringLiteral("--help")}, 0, QStringLiteral("--version"), {}},
        {cli, {QStringLiteral("--frob"), QStringLiteral("list")}, 2, {}, QStringLiteral("ovra-cli：没有选项“--frob”。")},
        {cli, {QStringLiteral("list"), QStringLiteral("--frob")}, 2, {}, QStringLiteral("ovra-cli list：没有选项“--frob”。")},
        {cli, {QStringLiteral("export"), QStringLiteral("-x")}, 2, {}, QStringLiteral("没有选项“-x”。")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE((k.program + QLatin1Char(' ') + k.arguments.join(QLatin1Char(' '))).toStdString());
        const ProcessRun r = runWithoutDisplay(k.program, k.arguments);
        EXPECT_EQ(r.status, k.status) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(k.inOut)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(k.inErr)) << r.err.toStdString();
        EXPECT_FALSE(hasEnglishSentence(r.err)) << r.err.toStdString();
        // Wrong usage must leave standard output empty, so a script reading it gets no partial
        // answer.
        if (k.status != 0) {
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
    }
}

TEST(ProgramOptions, VersionNamesTheReleaseAndTheWindowsVersionTag)
{
    const ProcessRun r = runWithoutDisplay(QStringLiteral(OVRA_CLI), {QStringLiteral("--version")});
    ASSERT_EQ(r.status, 0);
    // The whole output is compared, so an extra line or a lost newline fails. The single arg call
    // fills both %1 places, and the number comes from a macro instead of ProgramVersion, which the
    // cases above use.
    EXPECT_EQ(r.out, QStringLiteral("ovra-cli %1\n中国澄川院院士候选人提名系统 版本 %1（软件版本 V20190101）\n")
                         .arg(QStringLiteral(OVRA_PROJECT_VERSION)));
}
