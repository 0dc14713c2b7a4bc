/*
 * Filters the key presses of a combo box that is also a DataEditor and turns Delete into writing
 * null to its column.
 */
#include "ClearOnDelete.h"

#include "DataEditor.h"
#include "FieldLink.h"

#include <QComboBox>
#include <QKeyEvent>

namespace ovra::candidates {

// The box is the filter's parent, so the filter is deleted with it.
void ClearOnDelete::install(QComboBox *box) { box->installEventFilter(new ClearOnDelete(box)); }

bool ClearOnDelete::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete)
        return false;
    auto *box = qobject_cast<QComboBox *>(watched);
    auto *editor = dynamic_cast<widgets::DataEditor *>(watched);
    if (!box || !editor || !box->isEnabled())
        return false;
    widgets::FieldLink *link = editor->fieldLink();
    // Returning true swallows the key even when there is nothing to clear.
    if (!link->canRead() || link->read().isNull())
        return true;
    // A refused write leaves the shown entry as it was.
    if (link->write(QVariant())) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    }
    return true;
}

} // namespace ovra::candidates
