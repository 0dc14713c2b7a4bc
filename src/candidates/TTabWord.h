#pragma once
#include "TBaseTab.h"

#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace ovra::office {
class OfficeSession;
class TextDocument;
struct TextStatistics;
} // namespace ovra::office
namespace ovra::printing {
class AchievementsEditing;
}
namespace ovra::widgets {
class DataSource;
}

namespace ovra::candidates {

// "主要成就": the main achievements document, edited in a private office
// session of its own (AchievementsEditing), kept within 4 pages and 3000
// characters, brought to exactly four pages and stored into the editor's
// record when the office quits. The record reaches the database only with
// the candidate.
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

    bool editing() const;
    bool documentOpen() const;
    office::OfficeSession *session() const;
    office::TextDocument *document() const;
    QPushButton *editButton() const { return BtnEdit; }
    QPushButton *clearButton() const { return BtnClear; }
    QLabel *countLabel() const { return LblCount; }
    QTimer *timer() const { return Timer1; }
    const QString &docFile() const;

    int CharCount = 0;
    int PageCount = 0;

private:
    db::RecordSet *extraInfo() const;
    void showCounts(const office::TextStatistics &s);
    void WordDocClose();
    void WordAppQuit();
    void refused(const office::TextStatistics &s);
    void storeDocument();
    void discardEditing();

    widgets::DataSource *DSExtraInfo;
    widgets::DataSource *DSCandidate; // the name of the working copy
    QLabel *LblHint;
    QLabel *LblCount;
    QPushButton *BtnEdit;
    QPushButton *BtnClear;
    QTimer *Timer1;
    std::unique_ptr<printing::AchievementsEditing> m_editing;
};

} // namespace ovra::candidates
