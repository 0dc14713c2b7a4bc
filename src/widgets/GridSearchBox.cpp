#include "GridSearchBox.h"

#include "DBGrid.h"

namespace ovra::widgets {

GridSearchBox::GridSearchBox(DBGrid *grid, QWidget *parent) : QLineEdit(parent)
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

} // namespace ovra::widgets
