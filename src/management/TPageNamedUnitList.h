/*
 * Declares a page with two record sets and two grids, the second pair depending on the row chosen
 * in the first. The step from a unit to its candidates is a public method, so it can also be run
 * without a mouse click.
 */
#pragma once
#include "TBasePage.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class DBGrid;
}

namespace ovra::management {

// The nominating units of the candidates, with their number of candidates,
// and the candidates of the unit clicked.
class TPageNamedUnitList : public shell::TBasePage {
    Q_OBJECT
public:
    TPageNamedUnitList(QWidget *owner, int tag);

    void DBGrid1CellClick();

    db::RecordSet *units() const { return QueryDepList; }
    db::RecordSet *candidates() const { return QueryCandList; }
    widgets::DBGrid *unitGrid() const { return DBGrid1; }
    widgets::DBGrid *candidateGrid() const { return DBGrid2; }
    QGroupBox *listBox() const { return GroupBoxList; }
    QGroupBox *infoBox() const { return GroupBoxInfo; }
    QLabel *nameLabel() const { return LabelName; }
    QLabel *personLabel() const { return LabelPerson; }

private:
    void showCurrentUnit();

    // None of these pointers has an initial value; the constructor sets all ten and creates the
    // record sets first, because the grids are later attached to them.
    db::RecordSet *QueryDepList;
    db::RecordSet *QueryCandList;
    QGroupBox *GroupBoxList;
    QGroupBox *GroupBoxInfo;
    QLabel *LabelName;
    QLabel *LabelPerson;
    QLineEdit *EditName;
    QLineEdit *EditPerson;
    widgets::DBGrid *DBGrid1;
    widgets::DBGrid *DBGrid2;
};

} // namespace ovra::management
