#include "DBCheckComboBox.h"

#include "FieldLink.h"
#include "NullRule.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

namespace ovra::widgets {

DBCheckComboBox::DBCheckComboBox(QWidget *parent)
    : QComboBox(parent), DataEditor(this, [this](const QVariant &v) { show(v); }),
      m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    connect(m_model, &QStandardItemModel::itemChanged, this, [this] {
        if (m_showing)
            return;
        const QString value = displayText();
        writeUser(db::NullRule::fromEditorText(value));
        update();
    });
    // a click ticks an item and keeps the list open
    view()->viewport()->installEventFilter(this);
}

void DBCheckComboBox::setItems(const QStringList &items)
{
    m_showing = true;
    m_model->clear();
    for (const QString &text : items) {
        auto *item = new QStandardItem(text);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        m_model->appendRow(item);
    }
    m_showing = false;
    show(fieldLink()->read());
}

void DBCheckComboBox::show(const QVariant &value)
{
    const QStringList ticked = db::NullRule::isNull(value) ? QStringList() : value.toString().split(m_delimiter, Qt::SkipEmptyParts);
    m_showing = true;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        QStandardItem *item = m_model->item(i);
        item->setData(ticked.contains(item->text().trimmed()) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    m_showing = false;
    update();
}

QStringList DBCheckComboBox::checkedItems() const
{
    QStringList items;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->item(i)->checkState() == Qt::Checked)
            items << m_model->item(i)->text();
    return items;
}

void DBCheckComboBox::setChecked(const QString &text, bool checked)
{
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->item(i)->text() == text)
            m_model->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString DBCheckComboBox::displayText() const { return checkedItems().join(m_delimiter); }

void DBCheckComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = displayText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace ovra::widgets

namespace ovra::widgets {

bool DBCheckComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (QStandardItem *item = m_model->itemFromIndex(index))
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace ovra::widgets
