#pragma once
#include "DataEditor.h"

#include <QPlainTextEdit>

namespace ovra::widgets {

class DataSource;

// A multi-line text bound to a column, with a maximum length in characters
// (0: none); typing beyond it is cut off.
class DBMemo : public QPlainTextEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }
    FieldLink *fieldLink() const override { return m_link; }
    QString displayText() const override { return toPlainText(); }

private:
    void userChanged();
    FieldLink *m_link;
    int m_maxLength = 0;
    bool m_showing = false;
};

} // namespace ovra::widgets
