#pragma once
#include "NominationDocument.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

namespace ovra::office {
class OfficeSession;
}

namespace ovra::printing {

// The whole nomination document as one PDF, made on a thread of its own so
// that the window stays alive while the office works and the user can
// cancel. The thread reads the database through a connection of its own
// and drives an office session that nothing else uses meanwhile.
class NominationPdfJob : public QObject {
    Q_OBJECT
public:
    struct Input {
        QString databasePath;
        QString password;
        qint64 candidateId = 0;
        int nominatingUnit = 0; // the setting 是否提名单位, read beforehand
        QString folder;         // where the PDF is written
    };

    NominationPdfJob(office::OfficeSession &session, Input input, QObject *parent = nullptr);
    // a running job is cancelled and waited for
    ~NominationPdfJob() override;

    void start();
    // Ends the office; the job finishes soon after, cancelled.
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }
    bool wasCancelled() const { return m_cancelled; }
    // after finished()
    const NominationDocument::PdfOutcome &outcome() const { return m_outcome; }

signals:
    // from the job's thread, received queued: the step under way
    void progressed(const QString &step, int done, int total);
    void finished();

private:
    void run();

    office::OfficeSession &m_session;
    Input m_input;
    NominationDocument::PdfOutcome m_outcome;
    std::atomic<bool> m_cancelled{false};
    QThread *m_thread = nullptr;
};

} // namespace ovra::printing
