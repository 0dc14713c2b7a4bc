/*
 * Keeps one thread that sleeps until a Call is open and then waits for its deadline. If that
 * passes with the Call still open, the thread runs the hang function once and rests until rearm().
 * Both sides meet in the depth, deadline and flags under m_mutex, and m_wake makes the thread read
 * them again.
 */
#include "OfficeWatchdog.h"

#include <QtGlobal>

namespace ovra::office {

OfficeWatchdog::OfficeWatchdog(std::function<void()> hang) : m_hang(std::move(hang))
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("OVRA_OFFICE_CALL_LIMIT_MS", &ok);
    if (ok && ms > 0)
        m_limit = std::chrono::milliseconds(ms);
    m_thread = std::thread([this] { run(); });
}

OfficeWatchdog::~OfficeWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

QString OfficeWatchdog::hangMessage() { return QStringLiteral("办公软件没有响应，已结束。请重新打印。"); }

void OfficeWatchdog::setLimit(std::chrono::milliseconds limit)
{
    std::lock_guard lock(m_mutex);
    m_limit = limit;
}

bool OfficeWatchdog::fired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

void OfficeWatchdog::rearm()
{
    std::lock_guard lock(m_mutex);
    m_fired = false;
}

void OfficeWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_depth == 0 || m_fired) {
            m_wake.wait(lock);
            continue;
        }
        // Kept to recognise a new outermost Call that began during the wait: its deadline differs,
        // so the old timeout is ignored.
        const Clock::time_point deadline = m_deadline;
        if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout && m_depth > 0 && !m_fired &&
            m_deadline == deadline) {
            m_fired = true;
            // The hang function runs unlocked, since the call it frees needs the mutex in its
            // destructor.
            lock.unlock();
            m_hang(); // ends the office: the waiting call returns with an error
            lock.lock();
        }
    }
}

OfficeWatchdog::Call::Call(OfficeWatchdog *watchdog, std::chrono::milliseconds limit) : m_watchdog(watchdog)
{
    if (!m_watchdog)
        return;
    {
        std::lock_guard lock(m_watchdog->m_mutex);
        // Depth 0 makes this Call outermost; a nested one finds 1 and leaves the deadline alone.
        m_outermost = m_watchdog->m_depth++ == 0;
        if (m_outermost)
            m_watchdog->m_deadline = Clock::now() + (limit.count() > 0 ? limit : m_watchdog->m_limit);
    }
    if (m_outermost)
        m_watchdog->m_wake.notify_all();
}

OfficeWatchdog::Call::~Call()
{
    if (!m_watchdog)
        return;
    {
        std::lock_guard lock(m_watchdog->m_mutex);
        --m_watchdog->m_depth;
    }
    m_watchdog->m_wake.notify_all();
}

} // namespace ovra::office
