// The session: the close veto, the events, the end of the office process.
#include "OfficeError.h"
#include "OfficeSession.h"
#include "OfficeTestSupport.h"
#include "TextDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::office::DocumentWatch;
using ovra::office::OfficeError;
using ovra::office::OfficeSession;
using ovra::test::OfficeEnvironment;

namespace {

bool processExists(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Gone, or ended and waiting for whoever inherited it to reap it.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// Children of ours that ended and were never waited for.
int zombieChildren()
{
    int zombies = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest.at(0) == "Z" && rest.at(1).toInt() == getpid())
            ++zombies;
    }
    return zombies;
}

class OfficeSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("文档.dot"));
        test::writeFlatText(path, QStringLiteral("<text:p>正在编辑的文档</text:p>"));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(OfficeSessionTest, CloseIsRefusedWhileTheWatcherSaysSoThenClosedIsReported)
{
    auto &session = OfficeEnvironment::session();
    auto doc = session.openText(path);
    QObject context;
    std::atomic<bool> keepOpen{true};
    std::atomic<int> asked{0};
    int closed = 0;
    DocumentWatch watch;
    watch.beforeClose = [&] {
        ++asked;
        return keepOpen.load();
    };
    watch.closed = [&] { ++closed; };
    session.watch(*doc, &context, watch);

    EXPECT_THROW(doc->close(), OfficeError);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(doc->plainText().contains(QStringLiteral("正在编辑的文档"))); // still open
    EXPECT_FALSE(test::waitUntil([&] { return closed > 0; }, 300));

    keepOpen = false;
    doc->close();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(test::waitUntil([&] { return closed > 0; }));
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(closed, 1); // once, though the office reports the end twice
    EXPECT_THROW(doc->plainText(), OfficeError);
}

TEST_F(OfficeSessionTest, UnwatchedOrDestroyedWatcherNeitherVetoesNorHearsAnything)
{
    auto &session = OfficeEnvironment::session();
    int called = 0;
    DocumentWatch watch;
    watch.beforeClose = [&] {
        ++called;
        return true;
    };
    watch.closed = [&] { ++called; };

    auto first = session.openText(path);
    QObject context;
    session.watch(*first, &context, watch);
    session.unwatch(*first);
    first->close();

    auto second = session.openText(path);
    {
        QObject shortLived;
        session.watch(*second, &shortLived, watch);
    }
    second->close();
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(called, 0);
}

// Two sessions of one profile name run side by side (each takes a free profile
// folder); a killed office is reported and the next start makes a fresh one.
TEST_F(OfficeSessionTest, KilledOfficeIsReportedAndRestarted)
{
    OfficeSession killed(QStringLiteral("parallel")), other(QStringLiteral("parallel"));
    killed.start();
    other.start();
    ASSERT_TRUE(killed.isRunning());
    ASSERT_TRUE(other.isRunning());
    EXPECT_NE(killed.processId(), other.processId());
    EXPECT_FALSE(killed.hasDisplay()); // headless in tests

    auto doc = killed.openText(path);
    // each holds a saved document; only the locks of the office that ended may go
    const QString ours = dir.filePath(QStringLiteral("结果.doc"));
    const QString theirs = dir.filePath(QStringLiteral("别人的.doc"));
    const auto lockOf = [this](const QString &name) { return dir.filePath(QStringLiteral(".~lock.%1#").arg(name)); };
    doc->saveAs(ours, office::TextFormat::Word97);
    auto otherSaved = other.openText(path);
    otherSaved->saveAs(theirs, office::TextFormat::Word97);
    ASSERT_TRUE(QFile::exists(lockOf(QStringLiteral("结果.doc"))));
    ASSERT_TRUE(QFile::exists(lockOf(QStringLiteral("别人的.doc"))));
    QObject context;
    int quits = 0;
    DocumentWatch watch;
    watch.officeQuit = [&] { ++quits; };
    killed.watch(*doc, &context, watch);

    const qint64 firstPid = killed.processId();
    ASSERT_EQ(::kill(-pid_t(firstPid), SIGKILL), 0);
    EXPECT_TRUE(test::waitUntil([&] { return quits > 0; }));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(killed.isRunning());
    EXPECT_TRUE(test::waitUntil([&] { return !killed.isRunning() && !QFile::exists(lockOf(QStringLiteral("结果.doc"))); }))
        << "left for the user's office to call the document in use";
    EXPECT_TRUE(QFile::exists(lockOf(QStringLiteral("别人的.doc"))));
    otherSaved->close();
    try {
        doc->plainText();
        ADD_FAILURE() << "a call into a dead office must fail";
    } catch (const OfficeError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    doc.reset();

    // the other office is untouched
    auto otherDoc = other.openText(path);
    EXPECT_TRUE(otherDoc->plainText().contains(QStringLiteral("正在编辑的文档")));
    otherDoc->close();

    auto fresh = killed.openText(path); // starts again
    EXPECT_TRUE(killed.isRunning());
    EXPECT_NE(killed.processId(), firstPid);
    EXPECT_TRUE(fresh->plainText().contains(QStringLiteral("正在编辑的文档")));
    fresh.reset();

    const qint64 pid = killed.processId();
    killed.quitWithoutSaving();
    EXPECT_FALSE(killed.isRunning());
    EXPECT_FALSE(processExists(pid));
}

// Headless unless a display is really there: a named X display that does not
// answer counts as none. A caller that asks for no windows gets none, display or not.
TEST(OfficeDisplayTest, OnlyADisplayThatAnswersIsUsed)
{
    const char *names[] = {"OVRA_OFFICE_HEADLESS", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<QByteArray> saved;
    for (const char *name : names)
        saved.push_back(qgetenv(name));
    for (const char *name : names)
        qunsetenv(name);
    const auto headless = [] { return !OfficeSession(QStringLiteral("display")).hasDisplay(); };
    EXPECT_TRUE(headless());
    qputenv("DISPLAY", ":987");
    EXPECT_TRUE(headless());
    qputenv("DISPLAY", "remote-host:0");
    EXPECT_FALSE(headless()); // not checked: taken on trust
    EXPECT_FALSE(OfficeSession(QStringLiteral("display"), office::OfficeOptions{.headless = true}).hasDisplay());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(headless());
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("OVRA_OFFICE_HEADLESS", "1");
    EXPECT_TRUE(headless());
    for (size_t i = 0; i < std::size(names); ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

TEST_F(OfficeSessionTest, AFailedStartSaysWhy)
{
    // the cache folder that should hold the profile is a file
    const QString blocker = dir.filePath(QStringLiteral("cache"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker));
    OfficeSession session(QStringLiteral("broken"));
    try {
        session.start();
        ADD_FAILURE() << "the start must fail";
    } catch (const OfficeError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法启动办公软件："))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(blocker)) << e.message().toStdString();
    }
    if (saved.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", saved);
    EXPECT_FALSE(session.isRunning());
}

// Documents come from other bodies: whatever an earlier session or the user
// set in the profile, the office starts with macro security at its highest,
// links never updated, untrusted links blocked, and a bounded address space.
TEST_F(OfficeSessionTest, TheOfficeStartsSecuredWhateverItsProfileSays)
{
    const QString cache = dir.filePath(QStringLiteral("secured-cache"));
    const QString user = cache + QStringLiteral("/ovra/office-secured/user");
    ASSERT_TRUE(QDir().mkpath(user));
    {
        QFile xcu(user + QStringLiteral("/registrymodifications.xcu"));
        ASSERT_TRUE(xcu.open(QIODevice::WriteOnly));
        xcu.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Writer/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>2</value></prop></item>
<item oor:path="/org.openoffice.Office.Writer/Content/Update"><prop oor:name="Field" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)");
    }
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    {
        OfficeSession session(QStringLiteral("secured"));
        session.start();
        QFile xcu(user + QStringLiteral("/registrymodifications.xcu"));
        ASSERT_TRUE(xcu.open(QIODevice::ReadOnly));
        const QString settings = QString::fromUtf8(xcu.readAll());
        for (const char *item : {R"(Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3<)",
                                 R"(Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true<)",
                                 R"(Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true<)",
                                 R"(Writer/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>0<)",
                                 R"(Calc/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>1<)",
                                 R"(Writer/Content/Update"><prop oor:name="Field" oor:op="fuse"><value>true<)"})
            EXPECT_EQ(settings.count(QLatin1String(item)), 1) << item << "\n" << settings.toStdString();
        EXPECT_FALSE(settings.contains(QLatin1String("<value>0</value></prop></item>\n<item oor:path=\"/org.openoffice.Office.Common")));
        // its temporary files beside its profile, private to us
        QFile environment(QStringLiteral("/proc/%1/environ").arg(session.processId()));
        ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
        const QString temporary = cache + QStringLiteral("/ovra/office-secured/tmp");
        EXPECT_TRUE(environment.readAll().split('\0').contains("TMPDIR=" + QFile::encodeName(temporary)));
        EXPECT_TRUE(QFileInfo(temporary).isDir());
        EXPECT_EQ(QFileInfo(temporary).permissions() & 0x0077, 0) << "no one else may look in";
        QFile limits(QStringLiteral("/proc/%1/limits").arg(session.processId()));
        ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
        const QString table = QString::fromLatin1(limits.readAll());
        EXPECT_TRUE(table.contains(QRegularExpression(QStringLiteral("Max address space\\s+4294967296\\s+4294967296"))))
            << table.toStdString();
    }
    if (saved.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", saved);
}

TEST_F(OfficeSessionTest, AHeadlessOfficeEndsWhenItsProgramCrashes)
{
    QProcess helper;
    helper.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-office-and-crash")});
    ASSERT_TRUE(helper.waitForFinished(60000));
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);
    const qint64 pid = helper.readAllStandardOutput().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::waitUntil([&] { return !processExists(pid); }, 5000));
}

TEST_F(OfficeSessionTest, EndingTheSessionEndsAnOfficeThatShowsNothing)
{
    qint64 pid = -1;
    {
        OfficeSession session(QStringLiteral("ending"));
        auto doc = session.openText(path);
        EXPECT_FALSE(doc->show()); // no display: nothing to show
        EXPECT_FALSE(session.showsDocuments());
        pid = session.processId();
        ASSERT_TRUE(processExists(pid));
    }
    EXPECT_FALSE(processExists(pid));
}

// An office that stops answering in the middle of a call (stopped here) is
// ended by the watchdog: the call fails with the message for the user, the
// session starts a fresh office for the next call, and nothing of the old
// group is left.
TEST_F(OfficeSessionTest, AHungOfficeIsEndedAndTheNextCallStartsAFreshOne)
{
    using namespace std::chrono_literals;
    OfficeSession session(QStringLiteral("hung"));
    auto doc = session.openText(path);
    session.setCallLimit(1500ms);
    const qint64 hung = session.processId();
    const qint64 office = session.officeProcessId();
    ASSERT_EQ(::kill(-pid_t(hung), SIGSTOP), 0);
    try {
        doc->plainText();
        ADD_FAILURE() << "a call into a stopped office cannot answer";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("办公软件没有响应，已结束。请重新打印。"));
    }
    doc.reset();
    EXPECT_FALSE(session.isRunning());
    EXPECT_TRUE(test::waitUntil([&] { return ended(hung) && ended(office); }, 5000));

    session.setCallLimit(60000ms);
    auto fresh = session.openText(path);
    EXPECT_NE(session.processId(), hung);
    EXPECT_TRUE(fresh->plainText().contains(QStringLiteral("正在编辑的文档")));
    fresh->close();
    EXPECT_EQ(zombieChildren(), 0);
}

// The office is soffice.bin, not the launcher that started it: the office
// ending alone is noticed, its launcher is reaped, and a fresh one starts.
TEST_F(OfficeSessionTest, TheOfficeItselfIsWatchedNotItsLauncher)
{
    OfficeSession session(QStringLiteral("tracked"));
    auto doc = session.openText(path);
    const qint64 office = session.officeProcessId();
    ASSERT_GT(office, 0);
    ASSERT_NE(office, session.processId());
    ASSERT_EQ(::kill(pid_t(office), SIGKILL), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !session.isRunning(); }, 5000));
    doc.reset();
    auto fresh = session.openText(path);
    EXPECT_TRUE(session.isRunning());
    EXPECT_NE(session.officeProcessId(), office);
    fresh->close();
    session.quitWithoutSaving();
    EXPECT_EQ(zombieChildren(), 0);
}

// 取消 of a job on another thread: the abort ends the office under the call
// in progress (held here by a stopped office), the call fails, and no office
// starts until the abort is reset; then a fresh one does.
TEST_F(OfficeSessionTest, AnAbortFromAnotherThreadEndsTheCallAndBlocksStartsUntilReset)
{
    using namespace std::chrono_literals;
    OfficeSession session(QStringLiteral("aborted"));
    auto doc = session.openText(path);
    const qint64 group = session.processId();
    const qint64 office = session.officeProcessId();
    ASSERT_EQ(::kill(-pid_t(group), SIGSTOP), 0);
    std::thread canceller([&session] {
        std::this_thread::sleep_for(300ms);
        session.abort();
    });
    EXPECT_THROW(doc->plainText(), OfficeError);
    canceller.join();
    doc.reset();
    EXPECT_TRUE(test::waitUntil([&] { return ended(group) && ended(office); }, 5000));

    try {
        session.openText(path);
        ADD_FAILURE() << "an aborted session started an office";
    } catch (const OfficeError &e) {
        EXPECT_EQ(e.message(), OfficeSession::abortedMessage());
    }
    EXPECT_FALSE(session.isRunning());

    session.resetAbort();
    auto fresh = session.openText(path);
    EXPECT_NE(session.processId(), group);
    EXPECT_TRUE(fresh->plainText().contains(QStringLiteral("正在编辑的文档")));
    fresh->close();
    session.quitWithoutSaving();
    EXPECT_EQ(zombieChildren(), 0);
}

} // namespace
