#include "OfficeProcess.h"

#include "OfficeError.h"
#include "OfficeFonts.h"
#include "OfficeLockFiles.h"
#include "Utf8Locale.h"

#include <QByteArray>
#include <QtGlobal>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

// at global scope: the macro declares the resource's initialiser
static void initOfficeResources() { Q_INIT_RESOURCE(office); }

namespace ovra::office {

namespace {

// A profile that has run once skips the first-start work (render tests, tips,
// recovery); seeding it saves several seconds on a new profile.
const char kSeed[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>7.4</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";

// Documents come from other bodies: no macro runs, no link is followed or
// updated, whatever a document or an earlier session set. Laid over the
// profile at every start.
const char *const kSecurity[][3] = {
    {"/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "<value>3</value>"},
    {"/org.openoffice.Office.Common/Security/Scripting", "DisableMacrosExecution", "<value>true</value>"},
    {"/org.openoffice.Office.Common/Security/Scripting", "BlockUntrustedRefererLinks", "<value>true</value>"},
    {"/org.openoffice.Office.Writer/Content/Update", "Link", "<value>0</value>"}, // never
    {"/org.openoffice.Office.Calc/Content/Update", "Link", "<value>1</value>"},   // never
};

// The office's address space: a document that unpacks into gigabytes ends
// the office at once instead of filling the machine's memory.
constexpr rlim_t kOfficeAddressSpace = rlim_t(4) << 30;

QByteArray securedRegistry(QByteArray xcu)
{
    QList<QByteArray> lines = xcu.split('\n');
    QList<QByteArray> kept;
    for (const QByteArray &line : lines) {
        bool ours = false;
        for (const auto &item : kSecurity)
            ours = ours || (line.contains(QByteArray("oor:path=\"") + item[0] + '"') &&
                            line.contains(QByteArray("oor:name=\"") + item[1] + '"'));
        if (!ours)
            kept << line;
    }
    QByteArray items;
    for (const auto &item : kSecurity)
        items += QByteArray("<item oor:path=\"") + item[0] + "\"><prop oor:name=\"" + item[1] + "\" oor:op=\"fuse\">" +
                 item[2] + "</prop></item>\n";
    QByteArray out = kept.join('\n');
    const qsizetype end = out.lastIndexOf("</oor:items>");
    if (end < 0)
        return {};
    out.insert(end, items);
    return out;
}

QByteArray profileArgument(const QString &folder)
{
    return "-env:UserInstallation=" + QUrl::fromLocalFile(folder).toEncoded();
}

// An office left running for the user (by an earlier run of ours) still holds
// its profile although no lock of ours says so. A second soffice on the same
// profile would only hand its arguments over to that one and exit.
bool profileUsedByAProcess(const QString &folder)
{
    const QByteArray argument = profileArgument(folder);
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool isPid = false;
        it.fileName().toInt(&isPid);
        if (!isPid)
            continue;
        QFile cmdline(it.filePath() + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.contains(argument))
            return true;
    }
    return false;
}

struct ProcStat {
    QByteArray name;
    char state = 0;
    pid_t group = -1;
};

// /proc/<pid>/stat: "pid (name) state ppid pgrp ..."; the name may hold blanks and parentheses.
bool readStat(pid_t pid, ProcStat &out)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (rest.size() < 3)
        return false;
    out.name = line.mid(open + 1, close - open - 1);
    out.state = rest.at(0).isEmpty() ? 0 : rest.at(0).at(0);
    out.group = pid_t(rest.at(2).toInt());
    return true;
}

} // namespace

OfficeProcess::OfficeProcess(const QString &profileName) : m_profileName(profileName) {}

OfficeProcess::~OfficeProcess()
{
    // reap a process that has ended; a running one is the session's to end
    // (only a headless one goes with its watcher)
    stopWatcher(true);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, WNOHANG);
}

void OfficeProcess::startWatcher()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return; // without a watcher the office only outlives a crash of ours
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    const pid_t group = m_pid;
    const pid_t watcher = fork();
    if (watcher == 0) {
        // its own group: a signal to our group (Ctrl-C, a test runner) leaves it to do its work
        setpgid(0, 0);
        for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE})
            sigaction(sig, &ignore, nullptr);
        if (fds[0] > 3)
            syscall(SYS_close_range, 3U, unsigned(fds[0] - 1), 0U);
        syscall(SYS_close_range, unsigned(fds[0] + 1), ~0U, 0U);
        char c;
        while (read(fds[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::kill(-group, SIGKILL);
        _exit(0);
    }
    ::close(fds[0]);
    if (watcher < 0) {
        ::close(fds[1]);
        return;
    }
    m_watcherPid = watcher;
    m_watchFd = fds[1];
}

void OfficeProcess::stopWatcher(bool endOffice)
{
    if (m_watcherPid > 0 && !endOffice)
        ::kill(m_watcherPid, SIGKILL);
    if (m_watchFd >= 0)
        ::close(m_watchFd); // the watcher ends the office's group and exits
    if (m_watcherPid > 0)
        waitpid(m_watcherPid, nullptr, 0);
    m_watchFd = -1;
    m_watcherPid = -1;
}

QString OfficeProcess::programPath()
{
    return QStringLiteral(OVRA_LO_PROGRAM_DIR "/soffice");
}

QString OfficeProcess::logPath() const
{
    return m_profileFolder + QStringLiteral("/soffice.log");
}

void OfficeProcess::chooseProfileFolder()
{
    if (m_lock)
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    base += QStringLiteral("/ovra");
    if (!QDir().mkpath(base))
        throw OfficeError(QStringLiteral("无法创建文件夹“%1”。").arg(base));
    // Another program of ours (or an office it left open) may use a folder:
    // then take the next one.
    for (int n = 1; n <= 50; ++n) {
        QString folder = base + QStringLiteral("/office-") + m_profileName;
        if (n > 1)
            folder += QStringLiteral("-%1").arg(n);
        auto lock = std::make_unique<QLockFile>(folder + QStringLiteral(".lock"));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        if (profileUsedByAProcess(folder))
            continue;
        m_lock = std::move(lock);
        m_profileFolder = folder;
        return;
    }
    throw OfficeError(QStringLiteral("没有空闲的办公软件配置文件夹（%1）。").arg(base));
}

QByteArray OfficeProcess::prepareFonts() const
{
    initOfficeResources();
    QFile aliases(QStringLiteral(":/office/64-ovra-zh-aliases.conf"));
    const QString aliasPath = m_profileFolder + QStringLiteral("/64-ovra-zh-aliases.conf");
    const QString confPath = m_profileFolder + QStringLiteral("/fonts.conf");
    QFile aliasCopy(aliasPath);
    if (!aliases.open(QIODevice::ReadOnly) || !aliasCopy.open(QIODevice::WriteOnly))
        return {};
    aliasCopy.write(aliases.readAll());
    aliasCopy.close();
    QString base = qEnvironmentVariable("FONTCONFIG_FILE");
    if (base.isEmpty())
        base = QStringLiteral("/etc/fonts/fonts.conf");
    QFile conf(confPath);
    if (!conf.open(QIODevice::WriteOnly))
        return {};
    conf.write(OfficeFonts::config(base, aliasPath, OfficeFonts::facesFolder()));
    return QFile::encodeName(confPath);
}

void OfficeProcess::prepareProfile() const
{
    const QString user = m_profileFolder + QStringLiteral("/user");
    const QString xcu = user + QStringLiteral("/registrymodifications.xcu");
    if (QFileInfo::exists(xcu))
        return; // the office keeps its own settings there once it has run
    QDir().mkpath(user);
    QFile file(xcu);
    if (file.open(QIODevice::WriteOnly))
        file.write(kSeed);
}

void OfficeProcess::secureProfile() const
{
    const QString xcu = m_profileFolder + QStringLiteral("/user/registrymodifications.xcu");
    QFile file(xcu);
    if (!file.open(QIODevice::ReadOnly))
        throw OfficeError(QStringLiteral("无法读取办公软件的配置文件“%1”：%2").arg(xcu, file.errorString()));
    const QByteArray before = file.readAll();
    file.close();
    const QByteArray after = securedRegistry(before);
    if (after.isEmpty())
        throw OfficeError(QStringLiteral("办公软件的配置文件“%1”已损坏。").arg(xcu));
    if (after == before)
        return;
    QSaveFile save(xcu);
    if (!save.open(QIODevice::WriteOnly) || save.write(after) != after.size() || !save.commit())
        throw OfficeError(QStringLiteral("无法写入办公软件的配置文件“%1”：%2").arg(xcu, save.errorString()));
}

void OfficeProcess::spawn(const QString &pipeName, bool headless)
{
    if (!QFileInfo(programPath()).isExecutable())
        throw OfficeError(QStringLiteral("找不到“%1”。").arg(programPath()));
    chooseProfileFolder();
    prepareProfile();
    secureProfile();

    // Everything the child needs is made before fork: after it only
    // async-signal-safe calls are allowed in a threaded program.
    std::vector<QByteArray> args = {QFile::encodeName(programPath()), profileArgument(m_profileFolder)};
    if (headless)
        args.push_back("--headless");
    for (const char *a : {"--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck"})
        args.push_back(a);
    args.push_back("--accept=pipe,name=" + pipeName.toUtf8() + ";urp;StarOffice.ComponentContext");
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> env;
    std::vector<QByteArray> replaced;
    const QByteArray fonts = prepareFonts();
    if (!fonts.isEmpty())
        replaced.push_back("FONTCONFIG_FILE=" + fonts);
    // The office's own temporary files (copies of what it saves, pictures)
    // stay beside its profile, private to the user, not in the shared
    // temporary folder; what a killed office left goes at its next start.
    const QString temporary = m_profileFolder + QStringLiteral("/tmp");
    QDir(temporary).removeRecursively();
    if (::mkdir(QFile::encodeName(temporary).constData(), 0700) == 0)
        replaced.push_back("TMPDIR=" + QFile::encodeName(temporary));
    // without a UTF-8 character type the office cannot store files with Chinese names
    const auto inherited = [](const char *name) {
        const char *value = std::getenv(name);
        return std::string(value ? value : "");
    };
    for (const auto &[name, value] : shell::Utf8Locale::changes(inherited, &shell::Utf8Locale::isInstalledUtf8))
        replaced.push_back(QByteArray::fromStdString(name + '=' + value));
    const auto isReplaced = [&replaced](const char *entry) {
        for (const QByteArray &r : replaced)
            if (std::strncmp(entry, r.constData(), size_t(r.indexOf('=') + 1)) == 0)
                return true;
        return false;
    };
    for (char **e = environ; *e; ++e)
        if (!isReplaced(*e))
            env.emplace_back(*e);
    env.insert(env.end(), replaced.begin(), replaced.end());
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const QByteArray log = QFile::encodeName(logPath());
    const int logFd = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    m_exitStatus = -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0); // a group of its own: it outlives us and is ended as one
        if (logFd >= 0) {
            dup2(logFd, STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
        }
        if (nullFd >= 0)
            dup2(nullFd, STDIN_FILENO);
        syscall(SYS_close_range, 3U, ~0U, 0U);
        const rlimit memory{kOfficeAddressSpace, kOfficeAddressSpace};
        setrlimit(RLIMIT_AS, &memory);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    const int forkErrno = errno;
    if (logFd >= 0)
        ::close(logFd);
    if (nullFd >= 0)
        ::close(nullFd);
    if (pid < 0)
        throw OfficeError(QString::fromLocal8Bit(std::strerror(forkErrno)));
    setpgid(pid, pid); // also from here, so the group exists whichever runs first
    m_pid = pid;
    m_officePid = -1;
    m_launcherEnded = false;
    if (headless)
        startWatcher();
}

pid_t OfficeProcess::findOffice()
{
    if (m_pid <= 0)
        return -1;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool isPid = false;
        const pid_t pid = pid_t(it.fileName().toInt(&isPid));
        ProcStat stat;
        if (isPid && readStat(pid, stat) && stat.group == m_pid && stat.name == "soffice.bin" && stat.state != 'Z') {
            m_officePid = pid;
            return pid;
        }
    }
    return -1;
}

bool OfficeProcess::isAlive()
{
    if (m_pid <= 0)
        return false;
    if (!m_launcherEnded) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid || r < 0) {
            m_launcherEnded = true;
            if (r == m_pid)
                m_exitStatus = status;
        }
    }
    // the office itself, not its launcher: each may end without the other
    ProcStat stat;
    const bool officeRuns = m_officePid > 0 ? readStat(m_officePid, stat) && stat.group == m_pid && stat.state != 'Z'
                                             : !m_launcherEnded;
    if (officeRuns)
        return true;
    // whatever is left of the group goes with it
    ::kill(-m_pid, SIGKILL);
    if (!m_launcherEnded && waitpid(m_pid, &m_exitStatus, 0) == m_pid)
        m_launcherEnded = true;
    m_pid = -1;
    m_officePid = -1;
    stopWatcher(true);
    OfficeLockFiles::removeLeftBy(m_profileFolder);
    return false;
}

bool OfficeProcess::waitForExit(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (isAlive()) {
        if (timer.elapsed() >= msecs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void OfficeProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGKILL);
    int status = 0;
    if (!m_launcherEnded && waitpid(m_pid, &status, 0) == m_pid)
        m_exitStatus = status;
    m_pid = -1;
    m_officePid = -1;
    stopWatcher(true);
    OfficeLockFiles::removeLeftBy(m_profileFolder);
}

void OfficeProcess::detach()
{
    stopWatcher(false);
    // the launcher is our child: whoever waits for it, it must not stay a zombie
    if (m_pid > 0 && !m_launcherEnded) {
        const pid_t launcher = m_pid;
        std::thread([launcher] { waitpid(launcher, nullptr, 0); }).detach();
    }
    m_pid = -1;
    m_officePid = -1;
}

QString OfficeProcess::exitReason() const
{
    if (m_exitStatus >= 0 && WIFEXITED(m_exitStatus) && WEXITSTATUS(m_exitStatus) == 127)
        return QStringLiteral("无法运行“%1”。").arg(programPath());
    QString reason = QStringLiteral("办公软件进程在连接前退出");
    if (m_exitStatus >= 0) {
        if (WIFSIGNALED(m_exitStatus))
            reason += QStringLiteral("（信号 %1）").arg(WTERMSIG(m_exitStatus));
        else if (WIFEXITED(m_exitStatus))
            reason += QStringLiteral("（退出码 %1）").arg(WEXITSTATUS(m_exitStatus));
    }
    return reason + QStringLiteral("，详见“%1”。").arg(logPath());
}

} // namespace ovra::office
