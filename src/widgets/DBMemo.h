#pragma once
#include "DataEditor.h"

#include <QPlainTextEdit>

namespace ovra::widgets {

// A multi-line text bound to a column, with a maximum length in characters
// (0: none); typing beyond it is cut off.
class DBMemo : public QPlainTextEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

    QString displayText() const override { return toPlainText(); }

protected:
    void applyMaxLength(int length) override { m_maxLength = m_maxLength > 0 ? qMin(m_maxLength, length) : length; }

private:
    void userChanged();
    int m_maxLength = 0;
};

} // namespace ovra::widgets
