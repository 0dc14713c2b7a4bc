#pragma once
#include "TBasePage.h"

class QPlainTextEdit;
class QProgressBar;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::exchange {

// 数据校验: the completeness check of chosen candidates, written to a log.
class TPageSendtoOvra : public shell::TBasePage {
    Q_OBJECT
public:
    TPageSendtoOvra(QWidget *owner, int tag);

    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionSaveExecute();

    widgets::DBGrid *grid() const { return DBGrid1; }
    db::RecordSet *list() const { return QueryCandList; }
    QPlainTextEdit *log() const { return memoLog; }
    widgets::Action *checkAction() const { return ActionSave; }

private:
    db::RecordSet *QueryCandList;
    widgets::DBGrid *DBGrid1;
    QPlainTextEdit *memoLog;
    QProgressBar *progressBar;
    widgets::Action *ActionSelectAll;
    widgets::Action *ActionSelectNone;
    widgets::Action *ActionSave;
};

} // namespace ovra::exchange
