#pragma once
#include <QLineEdit>

namespace ovra::widgets {

class DBGrid;

// The box above a candidate grid that narrows it as one types; it also lets
// the grid be sorted by a click on a column title. Made before the grid's
// source is set.
class GridSearchBox : public QLineEdit {
    Q_OBJECT
public:
    GridSearchBox(DBGrid *grid, QWidget *parent);
};

} // namespace ovra::widgets
