#pragma once
#include "TBasePage.h"

class QProgressBar;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::exchange {

// 数据存盘: writes the chosen candidates into an exchange package.
class TPageSend : public shell::TBasePage {
    Q_OBJECT
public:
    TPageSend(QWidget *owner, int tag);

    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionSaveExecute();

    widgets::DBGrid *grid() const { return DBGrid1; }
    db::RecordSet *list() const { return QueryCandList; }
    widgets::Action *saveAction() const { return ActionSave; }

private:
    db::RecordSet *QueryCandList;
    widgets::DBGrid *DBGrid1;
    QProgressBar *progressBar;
    widgets::Action *ActionSelectAll;
    widgets::Action *ActionSelectNone;
    widgets::Action *ActionSave;
};

} // namespace ovra::exchange
