// ovra-cli on a database with the office's own password: the password from
// a descriptor or the terminal, never from the arguments; setting, changing
// and removing it; packages written and read with an agreed password, and
// exchange with an installation on the delivered password both ways.
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"
#include "ExchangeTestSupport.h"
#include "KeyCheck.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

using namespace ovra;

namespace {

// The first is the password the office sets on its database, the second one is used for a package
// only. Keeping them different shows which of the two opened a file.
const QString kOwn = QStringLiteral("amt-eigen-481");
const QString kAgreed = QStringLiteral("vereinbart-77");

QString installation() { return test::cliInstallationPassword(); }

// ovra-cli with `input` on its standard input and without a controlling
// terminal, so a password it wants can only come from a descriptor
test::CliRun run(const QStringList &arguments, const QByteArray &input = {})
{
    // This does not go through test::runCli because it needs to feed standard input and to change
    // the child before it starts.
    QProcess p;
    // The modifier runs in the child between fork and exec, so the test process keeps its own
    // session and terminal.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start(QStringLiteral(OVRA_CLI), arguments);
    // The bytes are buffered until the program has started. Closing the channel then gives it end
    // of file after them, so a program asking for one password too many fails at once instead of
    // waiting for more.
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A crash is turned into -1, the same convention as in CliRun, so that it cannot be mistaken
    // for an exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Makes a database with the given number of candidates and the settings an import needs. It is
// always on the installation's password; a test that wants another one sets it through the
// program.
QString build(const QTemporaryDir &dir, const QString &name, int candidates)
{
    const QString path = dir.filePath(name);
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}).build(path, installation());
    auto c = db::Connection::open(path, installation());
    test::CandidateFactory factory(*c, {32, 1, 2});
    test::setSettings(*c, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
    // The length of the name shifts the candidates' numbers, so databases with names of different
    // length hold different people. "office.mdb" has 10 characters and gets 101 and 102,
    // "plain-installation.mdb" has 22 and gets 221 to 223. The exchange test relies on this: its
    // sums hold only when no candidate occurs on both sides.
    for (int i = 1; i <= candidates; ++i)
        factory.add(i + (name.size() * 10));
    return path;
}

// The key has to be the one the file is on at that moment. Opening read-only keeps the count from
// changing the file under test.
qint64 candidateCount(const QString &path, const QString &key)
{
    return db::Connection::openReadOnly(path, key)->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toLongLong();
}

// One password per line, in the order the program asks for them, the last line ended as well. An
// empty list still gives a single newline, that is, one empty line.
QByteArray lines(const QStringList &passwords) { return (passwords.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(); }

} // namespace

TEST(CliPassword, SetChangeAndRemoveWithPasswordsFromADescriptor)
{
    QTemporaryDir dir;
    const QString path = build(dir, QStringLiteral("office.mdb"), 2);
    const QString db = QStringLiteral("--database");
    const QString fd = QStringLiteral("--password-fd");
    const QString other = QStringLiteral("neu-kennwort-9");

    // One run of the program and what must hold afterwards. An empty inOut or inErr accepts any
    // output, because every string contains the empty one.
    struct Step {
        QStringList arguments;
        QStringList input;
        int status;
        QString inOut;
        QString inErr;
        QString opensWith; // the key the file opens with afterwards
    };
    // The steps share one file and build on each other, so their order is fixed. Its key goes from
    // the installation's password to kOwn, then to other, and back to the installation's. Setting
    // the first password takes one line, changing it takes the current and the new one, removing
    // it takes the current one. The refused steps in between must leave the key as the step before
    // left it.
    const std::vector<Step> steps{
        {{db, path, QStringLiteral("password"), fd, QStringLiteral("0")}, {QStringLiteral("kurz")}, 2, {},
         QStringLiteral("至少要有"), installation()},
        {{db, path, QStringLiteral("password"), fd, QStringLiteral("0")}, {kOwn}, 0, QStringLiteral("已设置本单位的密码"), {}, kOwn},
        // no terminal and no descriptor: refused, and said how
        {{db, path, QStringLiteral("list")}, {}, 2, {}, QStringLiteral("--password-fd"), kOwn},
        {{db, path, QStringLiteral("list"), fd, QStringLiteral("0")}, {QStringLiteral("falsch-123")}, 2, {},
         QStringLiteral("密码不正确"), kOwn},
        {{db, path, QStringLiteral("list"), fd, QStringLiteral("0")}, {kOwn}, 0, QStringLiteral("\t"), {}, kOwn},
        // the global form, before the command
        {{db, path, fd, QStringLiteral("0"), QStringLiteral("list")}, {kOwn}, 0, QStringLiteral("\t"), {}, kOwn},
        {{db, path, QStringLiteral("list"), fd, QStringLiteral("9")}, {}, 2, {}, QStringLiteral("没有打开"), kOwn},
        // the current one, then the new one
        {{db, path, QStringLiteral("password"), fd, QStringLiteral("0")}, {kOwn, other}, 0, QStringLiteral("数据库密码已修改"), {}, other},
        {{db, path, QStringLiteral("password"), QStringLiteral("--remove"), fd, QStringLiteral("0")}, {kOwn}, 2, {},
         QStringLiteral("密码不正确"), other},
        {{db, path, QStringLiteral("password"), QStringLiteral("--remove"), fd, QStringLiteral("0")}, {other}, 0,
         QStringLiteral("恢复为用本安装的数据库密码打开"), {}, installation()},
        {{db, path, QStringLiteral("list")}, {}, 0, QStringLiteral("\t"), {}, installation()},
    };
    for (const Step &s : steps) {
        const auto r = run(s.arguments, lines(s.input));
        const std::string what = s.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.status, s.status) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(s.inOut)) << what << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(s.inErr)) << what << "\n" << r.err.toStdString();
        // This covers refused passwords too: a wrong or too short one must not turn up in the
        // error text either.
        for (const QString &secret : s.input)
            EXPECT_FALSE(r.out.contains(secret) || r.err.contains(secret)) << what;
        // The file is tried directly with the key, so a step that reports success without changing
        // the password, or changes it while reporting failure, is caught.
        EXPECT_TRUE(db::KeyCheck::opensWith(path, s.opensWith)) << what;
    }
}

TEST(CliPassword, APasswordOnTheCommandLineIsRefusedAndNeverRepeated)
{
    QTemporaryDir dir;
    const QString path = build(dir, QStringLiteral("office.mdb"), 1);
    const QString secret = QStringLiteral("geheim-wort");
    const QString out = dir.filePath(QStringLiteral("p.mdb"));
    // The forms differ in where the password stands: after the command, before it, as a separate
    // word, and under another option name. The refusal has to catch them all, and without quoting
    // the argument it refuses.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--database"), path, QStringLiteral("list"), QStringLiteral("--password=") + secret},
          QStringList{QStringLiteral("--database"), path, QStringLiteral("--password=") + secret, QStringLiteral("list")},
          QStringList{QStringLiteral("--database"), path, QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--out"),
                      out, QStringLiteral("--password"), secret},
          QStringList{QStringLiteral("--database"), path, QStringLiteral("password"), QStringLiteral("--key=") + secret}}) {
        const auto r = run(arguments);
        const std::string what = arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_TRUE(r.err.contains(QStringLiteral("密码不能写在命令行上"))) << what << "\n" << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(secret) || r.err.contains(secret)) << what;
    }
    // The refusal comes before any work, so the export has not created its file.
    EXPECT_FALSE(QFile::exists(out));
    // The attempt with the password command has not changed the key.
    EXPECT_TRUE(db::KeyCheck::opensWith(path, installation()));
}

TEST(CliPassword, PackagesTravelBetweenAnOwnPasswordAndTheDeliveredOneBothWays)
{
    QTemporaryDir dir;
    const QString office = build(dir, QStringLiteral("office.mdb"), 2);
    const QString plain = build(dir, QStringLiteral("plain-installation.mdb"), 3);
    const QString db = QStringLiteral("--database");
    const QString fd = QStringLiteral("--password-fd");
    // Only the office gets its own password; the plain installation stays on the delivered one.
    ASSERT_EQ(run({db, office, QStringLiteral("password"), fd, QStringLiteral("0")}, lines({kOwn})).status, 0);
    // Both counts are taken before anything travels, as the sums below start from them: 2 in the
    // office, 3 in the plain installation.
    const qint64 officeBefore = candidateCount(office, kOwn);
    const qint64 plainBefore = candidateCount(plain, installation());

    // from the own-password office: the package is on the installation's password
    const QString outbound = dir.filePath(QStringLiteral("outbound.mdb"));
    // The one line of input is the key of the database. The package needs none, since without a
    // request for an agreed password it is written on the installation's.
    auto r = run({db, office, fd, QStringLiteral("0"), QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--out"), outbound},
                 lines({kOwn}));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(db::KeyCheck::opensWith(outbound, installation()));
    // The receiving side gets neither a descriptor nor a password, so this succeeds only if the
    // package opens with what every installation has.
    r = run({db, plain, QStringLiteral("import"), outbound});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The two sides share no candidate, so all are added: 3 + 2 = 5.
    EXPECT_EQ(candidateCount(plain, installation()), plainBefore + officeBefore);

    // and back into it
    const QString inbound = dir.filePath(QStringLiteral("inbound.mdb"));
    r = run({db, plain, QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--out"), inbound});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The package now holds 5 candidates, 2 of which came from this office. With --replace no
    // those 2 stay as they are and the other 3 are added.
    r = run({db, office, fd, QStringLiteral("0"), QStringLiteral("import"), QStringLiteral("--replace"), QStringLiteral("no"), inbound},
            lines({kOwn}));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // 2 + 3 = 5 again; the candidates that came home are not doubled.
    EXPECT_EQ(candidateCount(office, kOwn), officeBefore + plainBefore);
    // Importing a package that is on the installation's password must not move the database off
    // its own.
    EXPECT_FALSE(db::KeyCheck::opensWith(office, installation()));

    // a package on an agreed password: the database's own first, then the package's
    const QString agreed = dir.filePath(QStringLiteral("agreed.mdb"));
    // Here --password stands without a value: it asks for a package password, which is then read
    // from the descriptor. Were the two lines swapped, the database would be tried with the
    // package's password.
    r = run({db, office, fd, QStringLiteral("0"), QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--password"),
             QStringLiteral("--out"), agreed},
            lines({kOwn, kAgreed}));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(db::KeyCheck::opensWith(agreed, installation()));
    EXPECT_TRUE(db::KeyCheck::opensWith(agreed, kAgreed));
    // the receiver without the password cannot read it; with it, it can
    const QString fresh = build(dir, QStringLiteral("receiver.mdb"), 0);
    // The receiver is on the installation's password and has no candidates, so anything counted in
    // it later came from this package.
    r = run({db, fresh, QStringLiteral("import"), agreed});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(candidateCount(fresh, installation()), 0);
    // The database opens without being asked about, so the single line goes to the package. The
    // message shows that the given password was tried on it and failed, unlike the run before,
    // which gave none.
    r = run({db, fresh, fd, QStringLiteral("0"), QStringLiteral("import"), agreed}, lines({QStringLiteral("daneben-1")}));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("数据包密码也不正确"))) << r.err.toStdString();
    r = run({db, fresh, fd, QStringLiteral("0"), QStringLiteral("import"), agreed}, lines({kAgreed}));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The office held 5 candidates when it exported, the 2 of its own and the 3 it had received,
    // and all of them arrive.
    EXPECT_EQ(candidateCount(fresh, installation()), officeBefore + plainBefore);
}

namespace {

// ovra-cli ARGUMENTS with a pseudo-terminal as its standard input, typed at
// as a person would: once the terminal stops echoing (or after a wait, when
// it never does), `typed` and a newline. What the terminal showed is returned.
struct TerminalRun {
    // Stays -1 when the pseudo-terminal cannot be set up or when the program is ended by a signal.
    int status = -1;
    QByteArray shown;
};

// The program's output goes to outputFile rather than to the terminal. What can be read from the
// master afterwards is therefore only what the terminal itself echoed, and a password found there
// was visible while it was typed.
TerminalRun runAtTerminal(const QStringList &arguments, const QByteArray &typed, const QString &outputFile)
{
    TerminalRun result;
    // O_NOCTTY keeps the new terminal from becoming the controlling one of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The other end can be opened only after both calls have succeeded.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return result;
    // ptsname returns a buffer of its own that a later call overwrites; the QByteArray keeps a
    // copy.
    const QByteArray slaveName = ::ptsname(master);
    const QByteArray program = QByteArrayLiteral(OVRA_CLI);
    // The arguments are converted before the fork, the program's name first as argv[0]. The vector
    // must stay alive and unchanged up to execv, since argv only points into it.
    std::vector<QByteArray> args{program};
    for (const QString &a : arguments)
        args.push_back(a.toUtf8());
    const QByteArray out = QFile::encodeName(outputFile);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid(); // no controlling terminal: /dev/tty cannot be the source
        // After setsid the child is a session leader without a terminal, and opening one without
        // O_NOCTTY could make it the controlling one and bring /dev/tty back.
        const int slave = ::open(slaveName.constData(), O_RDWR | O_NOCTTY);
        const int log = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 127 tells a failed start apart from the program's own results. _exit leaves without
        // running the exit handlers the child has inherited from the test.
        if (slave < 0 || log < 0)
            ::_exit(127);
        ::dup2(slave, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        // execv wants an array of writable strings closed by a null pointer, which is why data()
        // is used on the non-const elements.
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.constData(), argv.data());
        ::_exit(127);
    }
    const int slave = ::open(slaveName.constData(), O_RDWR | O_NOCTTY); // keeps the terminal up for tcgetattr
    // Waits at most 300 * 10 ms = 3 s. Typing earlier would echo the password before the program
    // had switched the echo off, and the test would fail for a reason of its own making.
    for (int i = 0; i < 300; ++i) {
        termios t{};
        if (::tcgetattr(slave, &t) == 0 && !(t.c_lflag & ECHO))
            break;
        ::usleep(10000);
    }
    // What is written to the master arrives as keyboard input. The newline is needed because a
    // terminal in line mode hands nothing over before it.
    const QByteArray line = typed + '\n';
    (void)!::write(master, line.constData(), size_t(line.size()));
    // The child is waited for first, so that everything it caused on the terminal has happened
    // before the master is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(slave);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    // By now both holders of the other end are gone and the master no longer blocks. The loop
    // collects what is left and ends at the first 0 or -1, be it end of file, an error or simply
    // nothing to read.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        result.shown.append(buffer, n);
    ::close(master);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

TEST(CliPassword, ADescriptorThatIsATerminalDoesNotShowThePasswordTyped)
{
    QTemporaryDir dir;
    const QString path = build(dir, QStringLiteral("office.mdb"), 1);
    // The password is set through a pipe first, so that the run at the terminal has exactly one
    // password to ask for.
    ASSERT_EQ(run({QStringLiteral("--database"), path, QStringLiteral("--password-fd"), QStringLiteral("0"), QStringLiteral("password")},
                  lines({kOwn}))
                  .status,
              0);
    const QString log = dir.filePath(QStringLiteral("out.txt"));
    const TerminalRun r = runAtTerminal(
        {QStringLiteral("--database"), path, QStringLiteral("--password-fd"), QStringLiteral("0"), QStringLiteral("list")}, kOwn.toUtf8(), log);
    QFile output(log);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(output.readAll());
    // Without this the check on the echo would prove nothing: only a successful list shows that
    // the typed password was received and accepted.
    EXPECT_EQ(r.status, 0) << printed.toStdString();
    EXPECT_EQ(printed.count(QLatin1Char('\n')), 1) << printed.toStdString(); // the one candidate
    EXPECT_FALSE(r.shown.contains(kOwn.toUtf8())) << r.shown.toStdString();
    // The log holds standard output and standard error together, so this covers both.
    EXPECT_FALSE(printed.contains(kOwn));
}
