/*
 * Picks the editor for a grid cell and carries the value in and out of it. Each of the three
 * overrides asks lookupColumn afresh whether the column has a list: if so, the editor is a combo
 * box whose entries show the result column and hold the key as item data; if not, the standard
 * delegate does the work. The view creates the editor, fills it with setEditorData and hands it to
 * setModelData on commit.
 */
#include "LookupColumnDelegate.h"

#include "RecordSet.h"
#include "RecordSetModel.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QLineEdit>

namespace ovra::widgets {

namespace {
// a grid that can be searched shows its model through a proxy; the columns are the same
const RecordSetModel *recordModel(const QModelIndex &index)
{
    const QAbstractItemModel *model = index.model();
    if (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<const RecordSetModel *>(model);
}

const GridColumn *lookupColumn(const QModelIndex &index)
{
    const auto *model = recordModel(index);
    if (!model)
        return nullptr;
    // The reference leads into the model's own column list, so its address stays good as long as
    // the model lives.
    const GridColumn &c = model->gridColumn(index.column());
    return c.lookupList ? &c : nullptr;
}
} // namespace

QWidget *LookupColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const GridColumn *c = lookupColumn(index);
    if (!c) {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // typing stops at what the column takes
        const auto *model = recordModel(index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (model && line && model->dataSet()) {
            const int source = model->dataSet()->columnIndex(model->gridColumn(index.column()).field);
            if (source >= 0 && model->dataSet()->column(source).maxLength > 0)
                line->setMaxLength(model->dataSet()->column(source).maxLength);
        }
        return editor;
    }
    auto *box = new QComboBox(parent);
    // Entry 0 has no key: setEditorData falls back on it, and choosing it writes a null.
    box->addItem(QString(), QVariant());
    db::RecordSet *list = c->lookupList;
    if (list->isActive()) {
        const int key = list->requireColumn(c->lookupKey);
        const int result = list->requireColumn(c->lookupResult);
        for (int row = 0; row < list->recordCount(); ++row) // the visible rows: a filter is honoured
            box->addItem(list->valueAt(row, result).toString(), list->valueAt(row, key));
    }
    return box;
}

void LookupColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box || !lookupColumn(index))
        return QStyledItemDelegate::setEditorData(editor, index);
    // The edit role gives the stored key of a looked-up column; the display role would give the
    // text found for it.
    const QVariant key = index.data(Qt::EditRole);
    // Keys are compared as text, so a number 7 matches a key held as "7". The search starts at 1
    // to pass over the empty entry, and a null key stays on it.
    int found = 0;
    for (int i = 1; i < box->count() && !key.isNull(); ++i)
        if (box->itemData(i).toString() == key.toString())
            found = i;
    box->setCurrentIndex(found);
}

void LookupColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box || !lookupColumn(index))
        return QStyledItemDelegate::setModelData(editor, model, index);
    model->setData(index, box->currentData(), Qt::EditRole);
}

} // namespace ovra::widgets
