#pragma once
#include <QStyledItemDelegate>

namespace ovra::widgets {

// In-place editing of a grid: a looked-up column offers the rows of its list
// in a drop-down (an empty entry clears the key); other columns are typed.
class LookupColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace ovra::widgets
