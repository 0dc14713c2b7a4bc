#pragma once
#include "TBasePage.h"

#include <QList>

class QGroupBox;
class QLineEdit;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBTextEdit;
class DataSource;
} // namespace ovra::widgets

namespace ovra::management {

// The selecting department's own contact record: eight required items,
// stamped with the election year and the department on every save.
class TPageCommInfo : public shell::TBasePage {
    Q_OBJECT
public:
    TPageCommInfo(QWidget *owner, int tag);
    bool CloseQuery() override;

    void ActionOKExecute();
    void ActionCancelExecute();
    bool ActionOKUpdate() const;

    db::RecordSet *record() const { return QueryCommInfo; }
    QGroupBox *box() const { return GroupBoxInfo; }
    // the eight edits in the order they are checked
    const QList<widgets::DBTextEdit *> &edits() const { return m_edits; }
    widgets::Action *okAction() const { return ActionOK; }

private:
    db::RecordSet *QueryCommInfo;
    db::RecordSet *QueryDep;
    widgets::DataSource *DSCommInfo;
    QGroupBox *GroupBoxInfo;
    QLineEdit *EditDep;
    QList<widgets::DBTextEdit *> m_edits;
    widgets::Action *ActionOK;
    widgets::Action *ActionCancel;
};

} // namespace ovra::management
