#pragma once
#include "DataEditor.h"

#include <QComboBox>

namespace ovra::widgets {

class DataSource;
class FieldLink;

// A combo box whose text is the value of a column: a fixed list, or a list
// with free text when editable.
class DBComboBox : public QComboBox, public DataEditor {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    FieldLink *fieldLink() const override { return m_link; }
    QString displayText() const override;
    QString text() const { return currentText(); }

signals:
    void closeUp(); // the drop-down list closed

public:
    void hidePopup() override;

private:
    void userChanged(const QString &text);
    FieldLink *m_link;
    bool m_showing = false;
};

} // namespace ovra::widgets
