#pragma once
#include "DataEditor.h"

#include <QComboBox>
#include <QStringList>

namespace ovra::db {
class RecordSet;
}

namespace ovra::widgets {

class DataSource;
class FieldLink;

// A drop-down list of the rows of a lookup list: the column holds the key,
// the user sees the list's shown columns. No free text.
class DBLookupComboBox : public QComboBox, public DataEditor {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    void setListSource(db::RecordSet *list, const QString &keyField, const QStringList &listFields);
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
    // the chosen entry shows only this column; the list shows all shown columns
    void setDisplayField(const QString &field);
    QVariant currentKey() const; // null when nothing is chosen
    FieldLink *fieldLink() const override { return m_link; }
    QString displayText() const override;

private:
    void fill();
    void showKey(const QVariant &key);
    FieldLink *m_link;
    db::RecordSet *m_list = nullptr;
    QString m_keyField;
    QStringList m_listFields;
    QString m_displayField;
    bool m_showing = false;
};

} // namespace ovra::widgets
