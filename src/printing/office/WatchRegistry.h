#pragma once
// Hands the office's callbacks (they arrive on the connection's threads) to the
// watchers' threads. Included only inside this folder.
#include "OfficeSession.h"

#include <QMetaObject>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace ovra::office {

// One watched document: its callbacks and the object whose thread runs them.
class WatchEntry {
public:
    WatchEntry(QObject *context, DocumentWatch callbacks);
    ~WatchEntry();

    // On the office's thread: whether the document must stay open. Never waits
    // for the watcher's thread.
    bool vetoClose();
    void postClosed();
    void postOfficeQuit();
    // No callback runs after this.
    void stop();

private:
    void post(bool &sent, const std::function<void()> &callback);

    std::mutex m_mutex;
    QObject *m_context; // null once stopped or destroyed
    std::shared_ptr<const std::function<bool()>> m_beforeClose;
    DocumentWatch m_callbacks;
    bool m_closedSent = false;
    bool m_quitSent = false;
    std::atomic<bool> m_closeAgreed{false};
    QMetaObject::Connection m_destroyed;
};

// The watches of one session, keyed by the watched document, and whether the
// office is still there.
class WatchRegistry {
public:
    void add(const void *document, std::shared_ptr<WatchEntry> entry);
    std::shared_ptr<WatchEntry> take(const void *document);
    // The office has ended (terminated, or the connection broke).
    void officeGone();
    bool isOfficeGone() const { return m_gone; }
    void reset() { m_gone = false; }

private:
    std::mutex m_mutex;
    std::map<const void *, std::shared_ptr<WatchEntry>> m_entries;
    std::atomic<bool> m_gone{false};
};

} // namespace ovra::office
