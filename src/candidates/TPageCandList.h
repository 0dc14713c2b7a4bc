#pragma once
#include "TBasePage.h"

class QPushButton;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class ActionButton;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::candidates {

// Every candidate not marked deleted; opens the editor and the new-candidate
// page, marks a candidate deleted, wipes all candidate and committee data.
class TPageCandList : public shell::TBasePage {
    Q_OBJECT
public:
    TPageCandList(QWidget *owner, int tag);

    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDeleteExecute();
    bool ActionEditUpdate() const;
    void cxButtonClearClick();
    void DBGrid1DblClick();

    widgets::DBGrid *grid() const { return DBGrid1; }
    db::RecordSet *list() const { return QueryCandList; }
    widgets::Action *editAction() const { return ActionEdit; }
    widgets::Action *deleteAction() const { return ActionDelete; }
    QPushButton *addButton() const;
    QPushButton *editButton() const;
    QPushButton *clearButton() const { return cxButtonClear; }

private:
    int selectedId() const;
    db::RecordSet *QueryCandList;
    widgets::DBGrid *DBGrid1;
    widgets::Action *ActionAdd;
    widgets::Action *ActionEdit;
    widgets::Action *ActionDelete;
    widgets::ActionButton *btnAdd;
    widgets::ActionButton *btnEdit;
    widgets::ActionButton *btnDelete;
    QPushButton *cxButtonClear;
};

} // namespace ovra::candidates
