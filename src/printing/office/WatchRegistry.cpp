#include "WatchRegistry.h"

#include <QObject>

namespace ovra::office {

WatchEntry::WatchEntry(QObject *context, DocumentWatch callbacks)
    : m_context(context), m_callbacks(std::move(callbacks))
{
    if (m_callbacks.beforeClose)
        m_beforeClose = std::make_shared<const std::function<bool()>>(m_callbacks.beforeClose);
    if (m_context) {
        // runs in the context's thread while it is being destroyed; a poster
        // holding the mutex finishes first, and Qt drops its queued call
        m_destroyed = QObject::connect(m_context, &QObject::destroyed, m_context, [this] {
            std::lock_guard lock(m_mutex);
            m_context = nullptr;
        }, Qt::DirectConnection);
    }
}

WatchEntry::~WatchEntry()
{
    stop();
}

void WatchEntry::stop()
{
    std::lock_guard lock(m_mutex);
    if (m_destroyed)
        QObject::disconnect(m_destroyed);
    m_context = nullptr;
    m_beforeClose.reset();
}

bool WatchEntry::vetoClose()
{
    std::shared_ptr<const std::function<bool()>> beforeClose;
    {
        std::lock_guard lock(m_mutex);
        if (!m_context)
            return false;
        beforeClose = m_beforeClose;
    }
    if (m_closeAgreed)
        return false;
    // outside the lock: the callback may call the document again
    const bool veto = beforeClose && (*beforeClose)();
    // One close asks twice (the window's frame, then the document, or the
    // other way round): the watcher answers once.
    if (!veto)
        m_closeAgreed = true;
    return veto;
}

void WatchEntry::post(bool &sent, const std::function<void()> &callback)
{
    std::lock_guard lock(m_mutex);
    if (!m_context || sent)
        return;
    sent = true;
    if (callback)
        QMetaObject::invokeMethod(m_context, callback, Qt::QueuedConnection);
}

void WatchEntry::postClosed()
{
    post(m_closedSent, m_callbacks.closed);
}

void WatchEntry::postOfficeQuit()
{
    post(m_quitSent, m_callbacks.officeQuit);
}

void WatchRegistry::add(const void *document, std::shared_ptr<WatchEntry> entry)
{
    std::shared_ptr<WatchEntry> old;
    {
        std::lock_guard lock(m_mutex);
        auto &slot = m_entries[document];
        old = std::move(slot);
        slot = std::move(entry);
    }
    if (old)
        old->stop();
}

std::shared_ptr<WatchEntry> WatchRegistry::take(const void *document)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(document);
    if (it == m_entries.end())
        return nullptr;
    auto entry = std::move(it->second);
    m_entries.erase(it);
    return entry;
}

void WatchRegistry::officeGone()
{
    m_gone = true;
    std::map<const void *, std::shared_ptr<WatchEntry>> entries;
    {
        std::lock_guard lock(m_mutex);
        entries = m_entries;
    }
    for (auto &[document, entry] : entries)
        entry->postOfficeQuit();
}

} // namespace ovra::office
