#pragma once
#include "TBasePage.h"

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::printing {

// 打印候选人名单: the marked candidates into the body's list spreadsheet,
// saved in the work folder and left open in the office for printing.
class TPagePrintList : public shell::TBasePage {
    Q_OBJECT
public:
    TPagePrintList(QWidget *owner, int tag);

    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionPrintExecute();

    widgets::DBGrid *grid() const { return DBGrid1; }
    db::RecordSet *list() const { return QueryCandList; }
    widgets::Action *selectAllAction() const { return ActionSelectAll; }
    widgets::Action *selectNoneAction() const { return ActionSelectNone; }
    widgets::Action *printAction() const { return ActionPrint; }
    // where the last list was saved (empty before the first)
    const QString &lastSaved() const { return m_lastSaved; }
    // tests write the list elsewhere than the work folder
    void setOutputFolder(const QString &folder) { m_folder = folder; }

private:
    db::RecordSet *QueryCandList;
    widgets::DBGrid *DBGrid1;
    widgets::Action *ActionSelectAll;
    widgets::Action *ActionSelectNone;
    widgets::Action *ActionPrint;
    QString m_folder;
    QString m_lastSaved;
};

} // namespace ovra::printing
