#pragma once
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ovra::office {

// Puts a time limit on calls into the office: a call still running when its
// time is up makes the watchdog end the office (the `hang` function, run on
// the watchdog's own thread), so that the blocked call returns with an error.
// Calls nest; the outermost sets the limit. Used from one thread at a time.
class OfficeWatchdog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds DefaultLimit{60000};

    explicit OfficeWatchdog(std::function<void()> hang);
    ~OfficeWatchdog();
    OfficeWatchdog(const OfficeWatchdog &) = delete;
    OfficeWatchdog &operator=(const OfficeWatchdog &) = delete;

    // What the user reads when the office was ended for not answering.
    static QString hangMessage();

    // The limit of calls from now on; OVRA_OFFICE_CALL_LIMIT_MS overrides the default.
    void setLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds limit() const { return m_limit; }
    // Whether the watchdog ended the office since the last rearm().
    bool fired() const;
    // A fresh office: forget that the last one was ended.
    void rearm();

    class Call {
    public:
        // A null watchdog watches nothing. `limit` zero takes the watchdog's own.
        explicit Call(OfficeWatchdog *watchdog, std::chrono::milliseconds limit = {});
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;
        bool fired() const { return m_watchdog && m_watchdog->fired(); }

    private:
        OfficeWatchdog *m_watchdog;
        bool m_outermost = false;
    };

private:
    void run();

    std::function<void()> m_hang;
    std::chrono::milliseconds m_limit = DefaultLimit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_depth = 0;
    Clock::time_point m_deadline;
    bool m_fired = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace ovra::office
