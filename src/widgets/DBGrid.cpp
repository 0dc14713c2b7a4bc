#include "DBGrid.h"

#include "DataEditor.h"
#include "ErrorReporter.h"
#include "GridFindModel.h"
#include "LookupColumnDelegate.h"
#include "RecordSet.h"
#include "RecordSetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace ovra::widgets {

namespace {
constexpr int kFitSample = 100; // rows besides the shown ones a fitted column measures
}

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setTabKeyNavigation(false); // Tab goes on to the next control
}

void DBGrid::setSource(db::RecordSet *set, std::vector<GridColumn> columns)
{
    m_set = set;
    const std::vector<GridColumn> copy = columns;
    m_model = new RecordSetModel(set, std::move(columns), this);
    if (m_findWanted) {
        m_find = new GridFindModel(m_model, this);
        setModel(m_find);
        // the rows' own order until a title is clicked
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        setSortingEnabled(true);
        // the arrow comes with the first click: the columns keep the widths they had without it
        horizontalHeader()->setSortIndicatorShown(false);
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this] { horizontalHeader()->setSortIndicatorShown(true); });
        // rows the text hid may have held the current one
        connect(m_find, &QAbstractItemModel::rowsRemoved, this, &DBGrid::showShownRow, Qt::QueuedConnection);
    } else {
        setModel(m_model);
    }
    if (std::any_of(copy.begin(), copy.end(), [](const GridColumn &c) { return c.editable; })) {
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        setItemDelegate(new LookupColumnDelegate(this));
        setTabKeyNavigation(true); // from cell to cell while typing values
    }
    // the given widths in characters; the others fit their title and rows (the
    // shown ones and a sample of the rest: a national list holds 20 000); the last fills the rest
    horizontalHeader()->setResizeContentsPrecision(kFitSample);
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i + 1 < int(copy.size()); ++i) {
        if (copy[size_t(i)].widthChars > 0)
            setColumnWidth(i, copy[size_t(i)].widthChars * charWidth + 16);
        else
            resizeColumnToContents(i);
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid() || !m_set || setRow(current.row()) == m_set->currentIndex())
            return;
        moveRecordSet(setRow(current.row()));
    });
    connect(set, &db::RecordSet::rowMoved, this, &DBGrid::recordSetMoved);
    connect(m_model, &QAbstractItemModel::modelReset, this, m_find ? &DBGrid::showShownRow : &DBGrid::followRecordSet);
    followRecordSet();
}

bool DBGrid::moveRecordSet(int row)
{
    const bool moved = DataEditor::flushEditors(window()) && ErrorReporter::run([&] { m_set->moveTo(row); }, this);
    if (!moved) {
        // the set stayed on its row (a required value, say): so does the grid,
        // also after the click that started this has finished selecting
        followRecordSet();
        QTimer::singleShot(0, this, &DBGrid::followRecordSet);
    }
    return moved;
}

int DBGrid::setRow(int viewRow) const
{
    return m_find ? m_find->mapToSource(m_find->index(viewRow, 0)).row() : viewRow;
}

int DBGrid::viewRow(int setRow) const
{
    if (!m_find)
        return setRow < m_model->rowCount() ? setRow : -1;
    return setRow < 0 || setRow >= m_model->rowCount() ? -1 : m_find->mapFromSource(m_model->index(setRow, 0)).row();
}

void DBGrid::recordSetMoved()
{
    if (m_find && m_set && m_set->isActive() && m_set->currentIndex() >= 0 && viewRow(m_set->currentIndex()) < 0 &&
        !m_find->searchText().isEmpty()) {
        // the page chose a row the text hid: the user sees what is acted on
        applySearch(QString());
        emit searchCleared();
    }
    followRecordSet();
}

void DBGrid::followRecordSet()
{
    if (!m_set || !m_set->isActive())
        return;
    const int row = m_set->currentIndex();
    const int shown = viewRow(row);
    m_syncing = true;
    if (row >= 0 && shown >= 0) {
        if (currentIndex().row() != shown)
            setCurrentIndex(model()->index(shown, 0));
        if (selectionMode() == QAbstractItemView::SingleSelection)
            selectRow(shown);
    }
    m_syncing = false;
    viewport()->update();
}

void DBGrid::showShownRow()
{
    if (!m_set || !m_set->isActive())
        return;
    if (viewRow(m_set->currentIndex()) < 0 && model()->rowCount() > 0)
        moveRecordSet(setRow(0));
    else
        followRecordSet();
}

void DBGrid::enableFind() { m_findWanted = true; }

void DBGrid::setSearchText(const QString &text)
{
    if (!m_find)
        return;
    const QList<int> marked = selectedRowIndexes();
    applySearch(text);
    showShownRow();
    if (selectionMode() == QAbstractItemView::SingleSelection || marked.isEmpty())
        return;
    // the marks on rows still shown stay; a hidden row is not marked
    std::vector<int> rows;
    for (int row : marked)
        if (const int shown = viewRow(row); shown >= 0)
            rows.push_back(shown);
    std::sort(rows.begin(), rows.end());
    QItemSelection marks;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        marks.select(model()->index(rows[i], 0), model()->index(rows[j], model()->columnCount() - 1));
        i = j + 1;
    }
    selectionModel()->select(marks, QItemSelectionModel::ClearAndSelect);
}

void DBGrid::applySearch(const QString &text)
{
    // the view's current row may go with the rows hidden: the set moves afterwards, once
    const bool syncing = m_syncing;
    m_syncing = true;
    m_find->setSearchText(text);
    m_syncing = syncing;
}

bool DBGrid::currentRowShown() const
{
    return m_set && m_set->isActive() && m_set->recordCount() > 0 && viewRow(m_set->currentIndex()) >= 0;
}

void DBGrid::setMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::selectedRowIndexes() const
{
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex &i : selectionModel()->selectedRows())
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    for (int &row : rows)
        row = setRow(row);
    return rows;
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit gridDoubleClicked();
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && editTriggers() == QAbstractItemView::NoEditTriggers && state() != QAbstractItemView::EditingState &&
        currentIndex().isValid()) {
        emit rowActivated();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!hasFocus() || !currentIndex().isValid())
        return;
    const QModelIndex index = currentIndex();
    QRect row = visualRect(index.siblingAtColumn(0));
    row.setLeft(0);
    row.setRight(viewport()->width() - 1);
    if (!row.intersects(event->rect()))
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight).darker(170), 2));
    painter.drawRect(row.adjusted(1, 1, -1, -1));
}

// the frame of the current row comes and goes with the focus
void DBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

int DBGrid::heightFor(int rows) const
{
    // With a header of 25, rows of 24 and a frame of 1, five rows need 25 + 120 + 2 + 2 = 149.
    return horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() + 2 * frameWidth() + 2;
}

QSize DBGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    if (m_preferredRows > 0)
        hint.setHeight(heightFor(m_preferredRows));
    return hint;
}

QSize DBGrid::minimumSizeHint() const
{
    QSize hint = QTableView::minimumSizeHint();
    if (m_minimumRows > 0) {
        // a sideways scroll bar takes from the rows' room
        const int bar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : horizontalScrollBar()->sizeHint().height();
        hint.setHeight(std::max(hint.height(), heightFor(m_minimumRows) + bar));
    }
    return hint;
}

} // namespace ovra::widgets
