#pragma once
#include "TBaseTab.h"

#include <atomic>
#include <memory>
#include <mutex>

class QLabel;
class QPushButton;
class QTemporaryDir;
class QTimer;

namespace ovra::office {
class OfficeSession;
class TextDocument;
struct TextStatistics;
} // namespace ovra::office
namespace ovra::widgets {
class DataSource;
}

namespace ovra::candidates {

// "主要成就": the main achievements document, edited in a private office
// session of its own, kept within 4 pages and 3000 characters, brought to
// exactly four pages and stored into the editor's record when the office
// quits. The record reaches the database only with the candidate.
class TTabWord : public TBaseTab {
    Q_OBJECT
public:
    TTabWord(QWidget *owner, const QList<db::RecordSet *> &dataSets);
    ~TTabWord() override;

    void BtnEditClick();
    void BtnClearClick();
    void Timer1Timer();
    // Ends an editing still going on, after asking the user.
    bool CloseQuery() override;

    bool editing() const { return WordDoc != nullptr || Session != nullptr; }
    bool documentOpen() const { return m_documentOpen; }
    office::OfficeSession *session() const { return Session.get(); }
    office::TextDocument *document() const { return WordDoc.get(); }
    QPushButton *editButton() const { return BtnEdit; }
    QPushButton *clearButton() const { return BtnClear; }
    QLabel *countLabel() const { return LblCount; }
    QTimer *timer() const { return Timer1; }
    const QString &docFile() const { return DocFile; }

    QString DocFile;
    // the working copy's folder: the copy carries the candidate's name, the
    // name the office shows in its window and in its questions
    std::unique_ptr<QTemporaryDir> m_workFolder;
    int CharCount = 0;
    int PageCount = 0;

private:
    db::RecordSet *extraInfo() const;
    QString workFileName();
    void dropWorkFile();
    void showCounts(const office::TextStatistics &s);
    // office thread: the veto decision; never touches widgets
    bool WordAppDocumentBeforeClose();
    void WordDocClose();
    void WordAppQuit();
    void refused(const office::TextStatistics &s);
    void storeDocument();
    // ends the office without storing anything and removes the working copy
    void quitOffice();
    void discardEditing();
    void endSession();
    void watchDocument();
    // Stops the office's calls into this tab; waits for one still running.
    void stopCallbacks();

    widgets::DataSource *DSExtraInfo;
    widgets::DataSource *DSCandidate; // the name of the working copy
    QLabel *LblHint;
    QLabel *LblCount;
    QPushButton *BtnEdit;
    QPushButton *BtnClear;
    QTimer *Timer1;
    std::unique_ptr<office::OfficeSession> Session;
    std::unique_ptr<office::TextDocument> WordDoc;
    // The office thread runs the close decision while holding this; the tab
    // lets go of the document only after taking it.
    struct CallbackGuard {
        std::mutex mutex;
        bool alive = true;
    };
    std::shared_ptr<CallbackGuard> m_guard;
    // set on the office thread once the document may close
    std::atomic<bool> m_closing{false};
    bool m_documentOpen = false;
};

} // namespace ovra::candidates
