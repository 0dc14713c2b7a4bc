// The session: the close veto, the events, the end of the office process.
#include "OfficeError.h"
#include "OfficeSession.h"
#include "OfficeTestSupport.h"
#include "TextDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <iterator>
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
// answer counts as none.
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

} // namespace
