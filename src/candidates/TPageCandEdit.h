#pragma once
#include "TBasePage.h"

#include <memory>
#include <vector>

class QGroupBox;
class QSplitter;

namespace ovra::db {
class RecordSet;
class SaveUnit;
struct CandidateTable;
} // namespace ovra::db
namespace ovra::widgets {
class Action;
class DataSource;
class DBLookupComboBox;
class DBTextEdit;
class PageControl;
} // namespace ovra::widgets

namespace ovra::candidates {

class CandidateCheckList;
class TBaseTab;

// The whole nomination record of one candidate (the tag is its ID), in
// cached record sets shown by the editor's tabs; saved or cancelled as one.
class TPageCandEdit : public shell::TBasePage {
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
    void StampBarcode(const QString &column, int kind);

    db::RecordSet *dataSet(const QString &name) const; // by its name, "CDSCandidate"
    const std::vector<db::RecordSet *> &dataSets() const { return m_sets; }
    const std::vector<TBaseTab *> &tabs() const { return m_tabs; }
    widgets::PageControl *pageControl() const { return PCCand; }
    widgets::DBTextEdit *nameEdit() const { return TEName; }
    widgets::DBLookupComboBox *departmentBox() const { return LCBDepartment; }
    widgets::Action *saveAction() const { return ActionSave; }
    widgets::Action *cancelAction() const { return ActionCancel; }
    widgets::Action *checkAction() const { return ActionCheck; }
    CandidateCheckList *checkList() const { return LBCheck; }

    static QString translatePostError(const QString &text);

private:
    db::RecordSet *createSet(const db::CandidateTable &table);
    TBaseTab *tabShowing(const db::RecordSet *set) const;
    void showFailure(const db::RecordSet *set, const QString &column);
    void installHooks();
    void candidateBeforePost();
    void acadListBeforePost();
    bool hasPendingChanges() const;

    std::vector<db::RecordSet *> m_sets;
    std::unique_ptr<db::SaveUnit> m_save;
    std::vector<TBaseTab *> m_tabs;
    db::RecordSet *CDSCandidate = nullptr;
    db::RecordSet *CDSExtraInfo = nullptr;
    db::RecordSet *CDSSchoolRecord = nullptr;
    db::RecordSet *CDSAcadList = nullptr;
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
