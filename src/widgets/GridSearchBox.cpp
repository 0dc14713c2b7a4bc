#include "GridSearchBox.h"

#include "DBGrid.h"

#include <QKeyEvent>

namespace ovra::widgets {

GridSearchBox::GridSearchBox(DBGrid *grid, QWidget *parent) : QLineEdit(parent), m_grid(grid)
{
    setPlaceholderText(QStringLiteral("查找：姓名、拼音或首字母、证件号码、学部"));
    setClearButtonEnabled(true);
    grid->enableFind();
    connect(this, &QLineEdit::textChanged, grid, &DBGrid::setSearchText);
    // the grid showed a row the text hid (the page chose it): the text goes
    connect(grid, &DBGrid::searchCleared, this, [this] {
        if (!text().isEmpty())
            clear();
    });
}

void GridSearchBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool onward = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!onward || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !m_grid->model() ||
        m_grid->model()->rowCount() == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // the grid already stands on the first row found (or the one the user chose)
    if (!m_grid->currentIndex().isValid())
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    m_grid->setFocus(Qt::OtherFocusReason);
    event->accept();
}

} // namespace ovra::widgets
