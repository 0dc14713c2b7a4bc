#pragma once
#include "TBasePage.h"

#include <QHash>

class QCheckBox;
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

// Every candidate not marked deleted, with what its record still lacks
// (材料: 完整 or 缺N项, by the completeness rules); opens the editor and the
// new-candidate page, marks a candidate deleted, wipes all candidate and
// committee data.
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
    QCheckBox *incompleteOnlyBox() const { return cbIncompleteOnly; }
    QString materialsText(qint64 id) const; // the 材料 column

    // reads the list and the completeness of every listed candidate again
    void reload();

private:
    int selectedId() const;
    void open();
    QHash<qint64, int> m_missing; // items each candidate lacks
    db::RecordSet *QueryCandList;
    widgets::DBGrid *DBGrid1;
    widgets::Action *ActionAdd;
    widgets::Action *ActionEdit;
    widgets::Action *ActionDelete;
    widgets::ActionButton *btnAdd;
    widgets::ActionButton *btnEdit;
    widgets::ActionButton *btnDelete;
    QPushButton *cxButtonClear;
    QCheckBox *cbIncompleteOnly;
};

} // namespace ovra::candidates
