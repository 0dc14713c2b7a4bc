#pragma once
#include "DataEditor.h"

#include <QComboBox>

namespace ovra::widgets {

// A combo box whose text is the value of a column: a fixed list, or a list
// with free text when editable. Writes when the user picks an item or types;
// filling or refilling the list never writes.
class DBComboBox : public QComboBox, public DataEditor {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    QString displayText() const override;
    QString text() const { return currentText(); }

    void showPopup() override;
    void hidePopup() override;

signals:
    void closeUp(); // the drop-down list the user opened has closed

protected:
    void childEvent(QChildEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void applyMaxLength(int length) override;
    void show(const QVariant &value);
    void typed(const QString &text);
    void followTyping();
    bool m_open = false;
    int m_maxLength = 0;
};

} // namespace ovra::widgets
