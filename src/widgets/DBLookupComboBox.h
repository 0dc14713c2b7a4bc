#pragma once
#include "DataEditor.h"

#include <QComboBox>
#include <QStringList>

namespace ovra::db {
class RecordSet;
}

namespace ovra::widgets {

// A drop-down list of the rows of a lookup list: the column holds the key,
// the user sees the list's shown columns. No free text. Writes only when the
// user picks an entry.
class DBLookupComboBox : public QComboBox, public DataEditor {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    void setListSource(db::RecordSet *list, const QString &keyField, const QStringList &listFields);
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
    // the chosen entry shows only this column; the list shows all shown columns
    void setDisplayField(const QString &field);
    QVariant currentKey() const; // null when nothing is chosen
    QString displayText() const override;

private:
    void fill();
    void showKey(const QVariant &key);
    db::RecordSet *m_list = nullptr;
    QString m_keyField;
    QStringList m_listFields;
    QString m_displayField;
    bool m_showing = false;
};

} // namespace ovra::widgets
