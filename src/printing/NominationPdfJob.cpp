/*
 * Makes one candidate's PDF on a worker thread and hands the outcome back through finished().
 * Unlike the batch job, a cancel also aborts the office session, so the step under way is broken
 * off. The outcome belongs to the worker until finished() arrives.
 */
#include "NominationPdfJob.h"

#include "ExceptionText.h"
#include "Connection.h"
#include "DbError.h"
#include "OfficeSession.h"
#include "RecordSet.h"

#include <QThread>

namespace ovra::printing {

NominationPdfJob::NominationPdfJob(office::OfficeSession &session, Input input, QObject *parent)
    : QObject(parent), m_session(session), m_input(std::move(input))
{
}

NominationPdfJob::~NominationPdfJob()
{
    if (!m_thread)
        return;
    cancel();
    m_thread->wait();
    delete m_thread;
}

void NominationPdfJob::start()
{
    if (m_thread)
        return;
    m_cancelled = false;
    m_outcome = {};
    // The session may still carry the abort of an earlier cancelled job. It is cleared before the
    // thread starts, so that a cancel of this run cannot be wiped out.
    m_session.resetAbort();
    m_thread = QThread::create([this] { run(); });
    // queued: the thread's end is reported on this object's thread
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->wait();
        delete std::exchange(m_thread, nullptr);
        emit finished();
    });
    m_thread->start();
}

void NominationPdfJob::cancel()
{
    // Set before the abort, so that wasCancelled() is already true when the worker comes back from
    // the broken-off call.
    m_cancelled = true;
    m_session.abort();
}

void NominationPdfJob::run()
{
    try {
        auto connection = db::Connection::open(m_input.databasePath, m_input.password);
        db::RecordSet query(*connection);
        const int unit = m_input.nominatingUnit;
        NominationDocument document(m_session, query, m_input.candidateId, [unit] { return unit; });
        document.setProgress([this](const QString &step, int done, int total) { emit progressed(step, done, total); });
        m_outcome = document.writePdf(m_input.folder);
    } catch (const db::DbError &e) {
        // An exception may not leave the thread function, so it becomes a failed outcome that the
        // caller shows like any other.
        m_outcome.ok = false;
        m_outcome.errorCaption = NominationDocument::pdfErrorCaption();
        m_outcome.errorText = e.message();
    } catch (const std::exception &) {
        m_outcome.ok = false;
        m_outcome.errorCaption = NominationDocument::pdfErrorCaption();
        m_outcome.errorText = db::ExceptionText::current();
    }
}

} // namespace ovra::printing
