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
    // an item is ticked when its text occurs anywhere in the stored value, so a
    // value written elsewhere ("2011、2015", "2011 2015") keeps its years; no
    // value ticks nothing (the ticks of another row must not stay and be saved)
    const QString stored = db::NullRule::isNull(value) ? QString() : value.toString();
    m_showing = true;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        QStandardItem *item = m_model->item(i);
        const QString text = item->text().trimmed();
        item->setData(!text.isEmpty() && stored.contains(text) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    m_showing = false;
    update();
}

void DBCheckComboBox::showPopup()
{
    m_pressedIndex = QPersistentModelIndex();
    QComboBox::showPopup();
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
    // the press that opened the list is released over it: only a press inside
    // the open list and its release tick an item
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_pressedIndex = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    }
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPersistentModelIndex pressed = m_pressedIndex;
        m_pressedIndex = QPersistentModelIndex();
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        QStandardItem *item = m_model->itemFromIndex(index);
        if (item && pressed.isValid() && QModelIndex(pressed) == index)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace ovra::widgets
