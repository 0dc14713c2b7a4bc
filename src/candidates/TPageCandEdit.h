#pragma once
#include "CandidateQuestions.h"
#include "TBasePage.h"

#include <vector>

class QGroupBox;
class QSplitter;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DataSource;
class DBLookupComboBox;
class DBTextEdit;
class PageControl;
} // namespace ovra::widgets

namespace ovra::candidates {

class CandidateCheckList;
class CandidateRecord;
class TBaseTab;

// Shows the whole nomination record of one candidate (the tag is its ID)
// in the editor's tabs; the record keeps its rules and saves it as one.
class TPageCandEdit : public shell::TBasePage, private CandidateQuestions {
    Q_OBJECT
public:
    TPageCandEdit(QWidget *owner, int tag);
    ~TPageCandEdit() override;

    bool CloseQuery() override;
    bool ActionSaveUpdate() const;
    void ActionSaveExecute();
    void ActionCancelExecute();
    // lists what the saved record lacks and the hints on it, below the tabs
    void ActionCheckExecute();
    // the tab holding the value, the row made current, the cursor in its editor (or the grid)
    void showField(const QString &table, const QString &column, qint64 row);

    db::RecordSet *dataSet(const QString &name) const; // by its name, "CDSCandidate"
    const std::vector<db::RecordSet *> &dataSets() const;
    const std::vector<TBaseTab *> &tabs() const { return m_tabs; }
    widgets::PageControl *pageControl() const { return PCCand; }
    widgets::DBTextEdit *nameEdit() const { return TEName; }
    widgets::DBLookupComboBox *departmentBox() const { return LCBDepartment; }
    widgets::Action *saveAction() const { return ActionSave; }
    widgets::Action *cancelAction() const { return ActionCancel; }
    widgets::Action *checkAction() const { return ActionCheck; }
    CandidateCheckList *checkList() const { return LBCheck; }


private:
    void showError(const QString &text) override;
    TBaseTab *tabShowing(const db::RecordSet *set) const;
    void showFailure(const db::RecordSet *set, const QString &column);

    CandidateRecord *m_record; // a child: its record sets outlive the editors bound to them
    std::vector<TBaseTab *> m_tabs;
    db::RecordSet *CDSCandidate = nullptr;
    widgets::DataSource *DSCandidate;
    widgets::DBTextEdit *TEName;
    widgets::DBLookupComboBox *LCBDepartment;
    widgets::PageControl *PCCand;
    widgets::Action *ActionSave;
    widgets::Action *ActionCancel;
    widgets::Action *ActionCheck;
    QGroupBox *GBCheck;
    QSplitter *SplitCheck;
    CandidateCheckList *LBCheck;
};

} // namespace ovra::candidates
