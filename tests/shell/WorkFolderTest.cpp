#include "FileUtilities.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using ovra::shell::FileUtilities;
using ovra::shell::WorkFolder;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

// This test program again, as a run of ours with its own temporary root; it
// prints its work folder and then ends as `how` says.
struct OtherRun {
    pid_t pid = -1;
    QString folder;
};
OtherRun startRun(const QString &root, const char *how)
{
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::setenv("TMPDIR", QFile::encodeName(root).constData(), 1);
        ::setenv("OVRA_WORK_FOLDER_RUN", how, 1);
        ::signal(SIGPIPE, SIG_IGN); // the test runner's last words go nowhere once the folder is read
        ::execl("/proc/self/exe", "test_shellcore", "--gtest_filter=WorkFolderRun.AsAskedFor", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // the test runner speaks first
    QByteArray line;
    char c;
    while (!line.contains("FOLDER=") || !line.endsWith('\n')) {
        if (::read(out[0], &c, 1) != 1)
            break;
        line += c;
        if (c == '\n' && !line.contains("FOLDER="))
            line.clear();
    }
    line = line.trimmed();
    ::close(out[0]);
    return {pid, QFile::decodeName(line.mid(line.indexOf("FOLDER=") + 7))};
}

int waitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

// the body of the runs above; does nothing in the ordinary test run
TEST(WorkFolderRun, AsAskedFor)
{
    const QByteArray how = qgetenv("OVRA_WORK_FOLDER_RUN");
    if (how.isEmpty())
        GTEST_SKIP() << "only as a run started by WorkFolder.*";
    const QString file = FileUtilities::MakeTempFileName(QString()); // a filled paper, say
    std::printf("FOLDER=%s\n", QFile::encodeName(QFileInfo(file).absolutePath()).constData());
    std::fflush(stdout);
    if (how == "killed")
        ::raise(SIGKILL);
    if (how == "running")
        std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST(WorkFolder, PrivateToUsAndHoldsOurTemporaryFiles)
{
    const QString folder = WorkFolder::path();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("ovra-%1-%2-").arg(::getuid()).arg(::getpid())));
    EXPECT_EQ(modeOf(folder), 0700u);
    const QString file = FileUtilities::MakeTempFileName(QString());
    EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
    EXPECT_EQ(modeOf(file), 0600u);
    QFile::remove(file);
    EXPECT_EQ(WorkFolder::path(), folder) << "one folder for the whole run";

    // a cleaner of the temporary folder took it: the next file gets a new one
    QDir(folder).removeRecursively();
    const QString again = WorkFolder::path();
    EXPECT_NE(again, folder);
    EXPECT_EQ(modeOf(again), 0700u);
}

TEST(WorkFolder, FoldersOfEndedRunsAreSweptRunningOnesKept)
{
    QTemporaryDir root;
    const OtherRun killed = startRun(root.path(), "killed");
    EXPECT_TRUE(WIFSIGNALED(waitFor(killed.pid)));
    ASSERT_TRUE(QFileInfo(killed.folder).isDir()) << killed.folder.toStdString();
    // the next run sweeps it as it starts
    const OtherRun running = startRun(root.path(), "running");
    ASSERT_TRUE(QFileInfo(running.folder).isDir()) << running.folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed.folder));
    // made but never locked: told by the process number in its name
    const QString unlockedDead = root.filePath(QStringLiteral("ovra-%1-999999999-abcdef").arg(::getuid()));
    const QString unlockedLive = root.filePath(QStringLiteral("ovra-%1-%2-abcdef").arg(::getuid()).arg(::getpid()));
    const QString someoneElses = root.filePath(QStringLiteral("ovra-data"));
    for (const QString &f : {unlockedDead, unlockedLive, someoneElses})
        QDir().mkpath(f);

    EXPECT_EQ(WorkFolder::sweep(root.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(unlockedDead));
    EXPECT_TRUE(QFileInfo(running.folder).isDir()) << "a run that goes on keeps its folder";
    EXPECT_TRUE(QFileInfo(unlockedLive).isDir());
    EXPECT_TRUE(QFileInfo(someoneElses).isDir());

    ::kill(running.pid, SIGKILL);
    waitFor(running.pid);
    EXPECT_EQ(WorkFolder::sweep(root.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(running.folder));

    // a run that ends as it should takes its folder with it
    const OtherRun normal = startRun(root.path(), "normal");
    EXPECT_EQ(waitFor(normal.pid), 0);
    EXPECT_FALSE(normal.folder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(normal.folder));
}
