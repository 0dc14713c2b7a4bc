#pragma once
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace ovra::db {
class RecordSet;
class SaveUnit;
} // namespace ovra::db
namespace ovra::nomination {
struct CandidateTable;
} // namespace ovra::nomination
namespace ovra::shell {
class TGlobalData;
}

namespace ovra::candidates {

class CandidateQuestions;

// The whole nomination record of one candidate: a cached record set per
// candidate table, saved as one unit or cancelled, and the rules that keep
// its rows consistent while they are edited (numbering of new rows, barcode
// stamps, the subject, the temporary academician key, the duplicate number).
// The record sets are its children; whoever shows them must go first.
class CandidateRecord : public QObject {
public:
    CandidateRecord(shell::TGlobalData &data, qlonglong id, CandidateQuestions &questions, QObject *parent = nullptr);
    ~CandidateRecord() override;

    qlonglong id() const { return m_id; }
    const std::vector<db::RecordSet *> &sets() const { return m_sets; }
    db::RecordSet *set(const QString &name) const; // by its name, "CDSCandidate"; nullptr for none
    db::RecordSet &candidate() const { return *m_candidate; }

    bool pending() const; // a set holds posted rows not yet saved
    // false when the save was refused and the user told (a number in use, a hook that stopped a post);
    // a failing post or write throws db::SaveError, and nothing is written
    bool save();
    void cancel();

    // a value of the given kind made now, into the column (the candidate's own is posted at once)
    void stampBarcode(const QString &column, int kind);

    // the rules, for those who show or test them
    static int nextNumber(const QList<QVariant> &numbers); // one above the highest, 1 when none
    static QVariant subjectOf(const QVariant &third, const QVariant &second, const QVariant &first);
    static QString duplicateText(const QString &number);
    // the editor's wording of a required column left empty, the other texts unchanged
    static QString translatePostError(const QString &text);
    // the translated text when the failure is a required column left empty, else empty
    static QString missingValueText(const QString &message);

private:
    db::RecordSet *createSet(shell::TGlobalData &data, const nomination::CandidateTable &table);
    void installHooks();
    void candidateBeforePost();
    void acadListBeforePost();

    qlonglong m_id;
    CandidateQuestions &m_questions;
    std::vector<db::RecordSet *> m_sets;
    std::unique_ptr<db::SaveUnit> m_save;
    db::RecordSet *m_candidate = nullptr;
    db::RecordSet *m_extraInfo = nullptr;
    db::RecordSet *m_schoolRecord = nullptr;
    db::RecordSet *m_acadList = nullptr;
};

} // namespace ovra::candidates
