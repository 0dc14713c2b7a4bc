/*
 * Runs a NominationPdfBatch on a worker thread and reports back on the thread this object lives
 * on. The worker writes the items and the failure text without a lock, so they may be read only
 * after finished().
 */
#include "NominationPdfBatchJob.h"

#include "ExceptionText.h"
#include "Connection.h"
#include "DbError.h"
#include "RecordSet.h"

#include <QThread>

namespace ovra::printing {

NominationPdfBatchJob::NominationPdfBatchJob(office::OfficeSession &session, Input input, QObject *parent)
    : QObject(parent), m_session(session), m_input(std::move(input))
{
}

NominationPdfBatchJob::~NominationPdfBatchJob()
{
    if (!m_thread)
        return;
    // The worker uses this object's members, so the object must not go before the thread has
    // ended.
    cancel();
    m_thread->wait();
    delete m_thread;
}

void NominationPdfBatchJob::start()
{
    if (m_thread)
        return;
    m_cancelled = false;
    m_items.clear();
    m_failure.clear();
    m_thread = QThread::create([this] { run(); });
    // queued: the thread's end is reported on this object's thread
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->wait();
        // Cleared before the signal, so that a slot of finished() sees isRunning() false and may
        // call start() again.
        delete std::exchange(m_thread, nullptr);
        emit finished();
    });
    m_thread->start();
}

void NominationPdfBatchJob::run()
{
    try {
        auto connection = db::Connection::open(m_input.databasePath, m_input.password);
        db::RecordSet query(*connection);
        const int unit = m_input.nominatingUnit;
        NominationPdfBatch batch(m_session, query, [unit] { return unit; });
        batch.setProgress([this](int done, int total, const QString &name) {
            emit progressed(done, total, name);
            // Returning false is how a cancel reaches the batch.
            return !m_cancelled;
        });
        m_items = batch.run(m_input.candidateIds, m_input.folder);
    } catch (const db::DbError &e) {
        m_failure = e.message();
    } catch (const std::exception &) {
        m_failure = db::ExceptionText::current();
    }
}

} // namespace ovra::printing
