#pragma once
#include <QLineEdit>

namespace ovra::widgets {

class DBGrid;

// The box above a candidate grid that narrows it as one types; it also lets
// the grid be sorted by a click on a column title. Made before the grid's
// source is set. Enter or Down goes on into the grid, on the row found.
class GridSearchBox : public QLineEdit {
    Q_OBJECT
public:
    GridSearchBox(DBGrid *grid, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DBGrid *m_grid;
};

} // namespace ovra::widgets
