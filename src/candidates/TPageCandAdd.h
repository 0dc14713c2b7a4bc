/*
 * Declares the page that collects a new candidate's identity data in a single appended row. The
 * editors write to that row through one data source, and the two actions call the Execute methods,
 * with ActionSaveUpdate deciding whether saving is possible. The accessors hand out pointers to
 * objects the page keeps, so callers must not delete them.
 */
#pragma once
#include "TBasePage.h"

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DataSource;
class DBComboBox;
class DBDateEdit;
class DBLookupComboBox;
class DBTextEdit;
} // namespace ovra::widgets

namespace ovra::candidates {

// Registers a candidate with the identity data that must be known first,
// then opens the editor on it.
class TPageCandAdd : public shell::TBasePage {
    Q_OBJECT
public:
    TPageCandAdd(QWidget *owner, int tag);
    // Returns true when the page may close: at once if nothing was entered, otherwise by the
    // user's answer.
    bool CloseQuery() override;

    // Reads the editors themselves and not the record set, so input not yet written to the row
    // counts too.
    bool ActionSaveUpdate() const;
    void ActionSaveExecute();
    void ActionCancelExecute();
    void CBIDTypePropertiesCloseUp();
    void DEBirthdayPropertiesInitPopup();

    db::RecordSet *candidate() const { return QueryCandAdd; }
    widgets::DBTextEdit *nameEdit() const { return TEName; }
    widgets::DBComboBox *sexBox() const { return CBSex; }
    widgets::DBDateEdit *birthdayEdit() const { return DEBirthday; }
    widgets::DBComboBox *idTypeBox() const { return CBIDType; }
    widgets::DBTextEdit *idNumberEdit() const { return TEIDNumber; }
    widgets::DBLookupComboBox *departmentBox() const { return LCBDepartment; }
    widgets::Action *saveAction() const { return ActionSave; }
    widgets::Action *cancelAction() const { return ActionCancel; }

private:
    // Created with the page as QObject parent and so deleted with it.
    db::RecordSet *QueryCandAdd;
    widgets::DataSource *DSCandAdd;
    widgets::DBTextEdit *TEName;
    widgets::DBComboBox *CBSex;
    widgets::DBDateEdit *DEBirthday;
    widgets::DBComboBox *CBIDType;
    widgets::DBTextEdit *TEIDNumber;
    widgets::DBLookupComboBox *LCBDepartment;
    widgets::Action *ActionSave;
    widgets::Action *ActionCancel;
};

} // namespace ovra::candidates
