#pragma once
#include <QGroupBox>
#include <QList>

namespace ovra::db {
class Connection;
class RecordSet;
} // namespace ovra::db

namespace ovra::widgets {

class Action;
class DBGrid;

// The local candidates (those not marked deleted) in a box, for pages that
// work on several chosen ones: a grid with row selection and Ctrl/Shift
// marking, and the 全选 / 不选 commands with their enable rules.
class CandidatePicker : public QGroupBox {
    Q_OBJECT
public:
    // `departments` is the list the 拟提名学部 column looks its names up in.
    CandidatePicker(db::Connection &connection, db::RecordSet *departments, QWidget *parent);

    DBGrid *grid() const { return m_grid; }
    db::RecordSet *list() const { return m_list; }
    Action *selectAllAction() const { return m_selectAll; }
    Action *selectNoneAction() const { return m_selectNone; }

    // marks every row; the current row stays current
    void selectAll();
    void selectNone();
    bool hasMarks() const;
    // the candidates' IDs in the order of the grid
    QList<qint64> markedIds() const;

    // a widget inside the box under the grid, the room shared by the stretches
    void addBelowGrid(QWidget *widget, int gridStretch, int widgetStretch);

private:
    db::RecordSet *m_list;
    DBGrid *m_grid;
    Action *m_selectAll;
    Action *m_selectNone;
};

} // namespace ovra::widgets
