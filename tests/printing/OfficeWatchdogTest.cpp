// The watchdog against a stand-in office that never answers: a process in a
// group of its own that holds our end of a pipe and never writes to it. The
// real office, stopped in the middle of a call, is in OfficeSessionTest.
#include "OfficeWatchdog.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using ovra::office::OfficeWatchdog;
using namespace std::chrono_literals;

namespace {

struct SilentOffice {
    pid_t pid = -1;
    int answers = -1; // read end: nothing ever comes

    SilentOffice()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            dup2(fds[1], STDOUT_FILENO);
            execlp("sleep", "sleep", "600", static_cast<char *>(nullptr));
            _exit(127);
        }
        setpgid(pid, pid);
        ::close(fds[1]);
        answers = fds[0];
    }
    ~SilentOffice()
    {
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (answers >= 0)
            ::close(answers);
    }
    // A call into the office: waits for its answer; empty when it went away.
    std::string call() const
    {
        char c;
        const ssize_t n = read(answers, &c, 1);
        return n == 1 ? std::string(1, c) : std::string();
    }
};

TEST(OfficeWatchdogTest, EndsAnOfficeThatDoesNotAnswerAndLetsTheCallFail)
{
    SilentOffice office;
    ASSERT_GT(office.pid, 0);
    OfficeWatchdog watchdog([&] { ::kill(-office.pid, SIGKILL); });
    watchdog.setLimit(300ms);

    {
        // nested calls: the outermost sets the limit, the inner one does not reset it
        OfficeWatchdog::Call outer(&watchdog);
        OfficeWatchdog::Call inner(&watchdog);
        EXPECT_EQ(office.call(), std::string()); // returns only because the office was ended
        EXPECT_TRUE(inner.fired());
        EXPECT_TRUE(outer.fired());
    }
    int status = 0;
    ASSERT_EQ(waitpid(office.pid, &status, 0), office.pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    office.pid = -1;
    EXPECT_EQ(OfficeWatchdog::hangMessage(), QStringLiteral("办公软件没有响应，已结束。请重新打印。"));

    // a fresh office: calls within their time end nothing
    watchdog.rearm();
    int ended = 0;
    OfficeWatchdog quiet([&] { ++ended; });
    quiet.setLimit(2000ms);
    for (int i = 0; i < 3; ++i) {
        OfficeWatchdog::Call call(&quiet);
        usleep(50000);
        EXPECT_FALSE(call.fired());
    }
    usleep(300000); // no call is running now: nothing may fire
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(watchdog.fired());
    OfficeWatchdog::Call none(nullptr);
    EXPECT_FALSE(none.fired());
}

} // namespace
