#pragma once
#include "AchievementsDocument.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class QTemporaryDir;

namespace ovra::db {
class RecordSet;
}
namespace ovra::office {
class OfficeSession;
}

namespace ovra::printing {

// One editing of a candidate's main achievements document in a private
// office session of its own: a working copy under the candidate's name, the
// close decision of the rules (AchievementsDocument) on the office's thread,
// and what the user must hear delivered to the owner's thread. Knows nothing
// of widgets; the owner shows the counts and messages and stores the
// document into its record.
class AchievementsEditing {
public:
    struct Events {
        std::function<void(const office::TextStatistics &)> counted; // the document may close with these counts
        std::function<void(const office::TextStatistics &)> refused; // over the limits: it stays open
        std::function<void(const QString &)> failed;                 // a message for the user
        std::function<void()> documentClosed;                        // its window closed
        std::function<void()> officeQuit;                            // the office ended
    };

    // The events arrive on `context`'s thread, which must outlive this.
    AchievementsEditing(QObject *context, Events events);
    // An editing still going on is dropped: nothing reports to a gone owner.
    ~AchievementsEditing();
    AchievementsEditing(const AchievementsEditing &) = delete;
    AchievementsEditing &operator=(const AchievementsEditing &) = delete;

    // Opens `stored` (a Word document; empty: a fresh one from the template
    // 提名书主要成就 with the standard formatting, `templates` reads it) in an
    // office of its own and shows it. Throws; then discard() leaves nothing.
    void start(const QString &candidateName, const QByteArray &stored, db::RecordSet &templates);

    bool editing() const { return m_document != nullptr || m_session != nullptr; }
    bool documentOpen() const { return m_documentOpen; }
    office::OfficeSession *session() const { return m_session.get(); }
    office::TextDocument *document() const { return m_document.get(); }
    const QString &workingCopy() const { return m_file; }

    // The periodic count: saves, then counts; nothing while the document is
    // not open or closing.
    std::optional<office::TextStatistics> saveAndCount();
    // Brings the document to the front again.
    void show();
    // Whether the office still shows a document other than this one.
    bool showsOtherDocuments();
    // Ends the editing now (the owner's own close): the rules decide; when
    // the document must stay open it is watched again, else it is closed.
    AchievementsDocument::CloseDecision closeNow();
    // The working copy's bytes, when there is one; throws when it cannot be read.
    std::optional<QByteArray> readWorkingCopy() const;
    void dropWorkingCopy();
    // Ends the office without storing anything (the working copy stays).
    void quitOffice();
    // Lets go of the document and the session.
    void end();
    // quitOffice(), end() and dropWorkingCopy().
    void discard();

private:
    QString makeWorkingCopyName(const QString &candidateName);
    // office thread: the veto decision
    bool beforeClose();
    void watch();
    // Stops the office's calls; waits for one still running.
    void stopCallbacks();

    QObject *m_context;
    Events m_events;
    QString m_file;
    // the working copy's folder: the copy carries the candidate's name, the
    // name the office shows in its window and in its questions
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<office::OfficeSession> m_session;
    std::unique_ptr<office::TextDocument> m_document;
    // The office thread runs the close decision while holding this; the
    // owner lets go of the document only after taking it.
    struct CallbackGuard {
        std::mutex mutex;
        bool alive = true;
    };
    std::shared_ptr<CallbackGuard> m_guard;
    // set on the office thread once the document may close
    std::atomic<bool> m_closing{false};
    bool m_documentOpen = false;
};

} // namespace ovra::printing
