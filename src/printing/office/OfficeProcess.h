#pragma once
#include <QString>

#include <memory>
#include <sys/types.h>

class QLockFile;

namespace ovra::office {

// The soffice process of one session: a private prepared profile that no
// other running process uses, its own process group, output to a log file in
// the profile folder. Knows nothing of UNO.
class OfficeProcess {
public:
    explicit OfficeProcess(const QString &profileName);
    // Leaves a running process alone: the session decides its end.
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess &) = delete;
    OfficeProcess &operator=(const OfficeProcess &) = delete;

    static QString programPath();

    // Starts soffice accepting UNO connections on `pipeName`. Throws OfficeError
    // with the reason (without the "cannot start" lead text).
    void spawn(const QString &pipeName, bool headless);
    // Whether the office itself (soffice.bin, once found) still runs; the
    // launcher that started it may end first. Reaps whatever of ours ended.
    bool isAlive();
    // The launcher's id, which is also the office's process group.
    pid_t pid() const { return m_pid; }
    // Looks for soffice.bin in the group (call once the office answers);
    // returns its id, or -1.
    pid_t findOffice();
    pid_t officePid() const { return m_officePid; }
    // Waits for the process to end; false when it still runs after `msecs`.
    bool waitForExit(int msecs);
    // Ends the whole process group at once.
    void kill();
    // Forgets the process without ending it (it stays for the user); the
    // launcher is still reaped when it ends.
    void detach();

    QString profileFolder() const { return m_profileFolder; }
    QString logPath() const;
    // Why the process ended before it accepted the connection.
    QString exitReason() const;

private:
    void chooseProfileFolder();
    void prepareProfile() const;
    // Macro security and link updates as our documents need them, also in a
    // profile the office has written itself.
    void secureProfile() const;
    // The office's fonts.conf (see OfficeFonts) in the profile folder; its
    // path, empty when it cannot be written.
    QByteArray prepareFonts() const;
    // A headless office is of no use without us: a small watcher process ends
    // it when we end in any way (a crash too), noticing our end of a pipe close.
    void startWatcher();
    void stopWatcher(bool endOffice);

    QString m_profileName;
    QString m_profileFolder;
    std::unique_ptr<QLockFile> m_lock;
    pid_t m_pid = -1;
    pid_t m_officePid = -1;
    bool m_launcherEnded = false;
    int m_exitStatus = -1;
    pid_t m_watcherPid = -1;
    int m_watchFd = -1;
};

} // namespace ovra::office
