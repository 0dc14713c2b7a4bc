#pragma once
#include "NominationPdfBatch.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

namespace ovra::office {
class OfficeSession;
}

namespace ovra::printing {

// NominationPdfBatch on a thread of its own, so that the window stays alive
// while the office works. It reads the database through a connection of its
// own and drives an office session that nothing else uses meanwhile.
// Cancelling stops before the next candidate; the one under way is finished.
class NominationPdfBatchJob : public QObject {
    Q_OBJECT
public:
    struct Input {
        QString databasePath;
        QString password;
        QList<qint64> candidateIds;
        int nominatingUnit = 0; // the setting 是否提名单位, read beforehand
        QString folder;
    };

    NominationPdfBatchJob(office::OfficeSession &session, Input input, QObject *parent = nullptr);
    // a running job is cancelled and waited for
    ~NominationPdfBatchJob() override;

    void start();
    void cancel() { m_cancelled = true; }
    bool isRunning() const { return m_thread != nullptr; }
    // after finished(): the candidates tried, and what stopped the whole batch (empty when nothing did)
    const QList<NominationPdfBatch::Item> &items() const { return m_items; }
    const QString &failure() const { return m_failure; }

signals:
    // from the job's thread, received queued: before each candidate
    void progressed(int done, int total, const QString &name);
    void finished();

private:
    void run();

    office::OfficeSession &m_session;
    Input m_input;
    QList<NominationPdfBatch::Item> m_items;
    QString m_failure;
    std::atomic<bool> m_cancelled{false};
    QThread *m_thread = nullptr;
};

} // namespace ovra::printing
