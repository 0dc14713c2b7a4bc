#pragma once
#include "GridColumn.h"

#include <QTableView>

#include <vector>

namespace ovra::widgets {

class GridFindModel;
class RecordSetModel;

// A grid over a record set, read-only unless a column is editable. Selects whole rows; its current row is
// the record set's current row, both ways. Tab leaves a read-only grid; Enter there is `rowActivated`;
// the current row is framed while the grid has the focus.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    void setSource(db::RecordSet *set, std::vector<GridColumn> columns);
    void setMultiSelect(bool multi);
    RecordSetModel *recordModel() const { return m_model; }
    // the record set's rows that are marked, in the order the grid shows them
    QList<int> selectedRowIndexes() const;
    // Lets the rows be narrowed by a search text and sorted by a click on a
    // column title; before setSource. A row the text hides is neither current
    // nor marked: the record set moves to the first one shown.
    void enableFind();
    void setSearchText(const QString &text);
    // the record set's current row is one the grid shows
    bool currentRowShown() const;
    // the rows the grid asks room for, header included; 0 leaves it to the view
    void setPreferredRows(int rows) { m_preferredRows = rows; updateGeometry(); }
    QSize sizeHint() const override;
    // the rows the grid keeps however small its window; 0 leaves it to the view
    void setMinimumRows(int rows) { m_minimumRows = rows; updateGeometry(); }
    QSize minimumSizeHint() const override;

signals:
    void gridDoubleClicked(); // on a row or on the empty grid
    void rowActivated();      // Enter on a row of a read-only grid
    void searchCleared();     // the record set went to a row the search text hid

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void followRecordSet();
    void recordSetMoved();
    void showShownRow();
    void applySearch(const QString &text);
    bool moveRecordSet(int row);
    int setRow(int viewRow) const;
    int viewRow(int setRow) const;
    RecordSetModel *m_model = nullptr;
    GridFindModel *m_find = nullptr;
    bool m_findWanted = false;
    db::RecordSet *m_set = nullptr;
    bool m_syncing = false;
    int m_preferredRows = 0;
    int m_minimumRows = 0;
    int heightFor(int rows) const;
};

} // namespace ovra::widgets
