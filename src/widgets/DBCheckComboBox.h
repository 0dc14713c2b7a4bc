#pragma once
#include "DataEditor.h"

#include <QComboBox>
#include <QPersistentModelIndex>

class QStandardItemModel;

namespace ovra::widgets {

// A list of items with tick boxes; the column holds the ticked items' texts
// joined by the delimiter, in list order; an item shows ticked when its text
// occurs in the stored value. Writes when the user ticks.
class DBCheckComboBox : public QComboBox, public DataEditor {
    Q_OBJECT
public:
    explicit DBCheckComboBox(QWidget *parent = nullptr);
    void setItems(const QStringList &items);
    void setDelimiter(const QString &delimiter) { m_delimiter = delimiter; }
    QStringList checkedItems() const;
    void setChecked(const QString &item, bool checked); // as if ticked by the user
    QString displayText() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QVariant &value);
    QStandardItemModel *m_model;
    QString m_delimiter = QStringLiteral(",");
    bool m_showing = false;
    QPersistentModelIndex m_pressedIndex; // the item pressed inside the open list
};

} // namespace ovra::widgets
