#pragma once
#include "TBasePage.h"

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::management {

// Assigns each candidate to a group of the committee. The choices are kept
// in memory and written together on 保存.
class TPageCommChoose : public shell::TBasePage {
    Q_OBJECT
public:
    TPageCommChoose(QWidget *owner, int tag);
    bool CloseQuery() override;

    void ActionSaveExecute();
    void ActionCancelExecute();
    bool ActionSaveUpdate() const;

    db::RecordSet *candidates() const { return CDSCandList; }
    db::RecordSet *groups() const { return QueryCommittee; }
    widgets::DBGrid *grid() const { return DBGrid1; }
    widgets::Action *saveAction() const { return ActionSave; }
    widgets::Action *cancelAction() const { return ActionCancel; }

private:
    db::RecordSet *CDSCandList;
    db::RecordSet *QueryCommittee;
    widgets::DBGrid *DBGrid1;
    widgets::Action *ActionSave;
    widgets::Action *ActionCancel;
};

} // namespace ovra::management
