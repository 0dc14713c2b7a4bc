#pragma once
#include <QComboBox>

namespace ovra::widgets {

class DataSource;
class FieldLink;

// A combo box whose text is the value of a column: a fixed list, or a list
// with free text when editable.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    bool editModified() const;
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
