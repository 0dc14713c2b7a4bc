/*
 * Turns each action into an ActionButton after a leading stretch; the row has no parent layout
 * until the caller adds it.
 */
#include "ActionBar.h"

#include "ActionButton.h"

#include <QHBoxLayout>

namespace ovra::widgets {

QHBoxLayout *ActionBar::create(QWidget *parent, const QList<Action *> &actions)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (Action *action : actions)
        row->addWidget(new ActionButton(action, parent));
    return row;
}

} // namespace ovra::widgets
