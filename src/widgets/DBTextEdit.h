#pragma once
#include "DataEditor.h"

#include <QLineEdit>

#include <functional>

namespace ovra::widgets {

// A text box bound to a column. A filter may rewrite what the user types
// (the name and number boxes remove every blank); the empty text is null.
class DBTextEdit : public QLineEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DBTextEdit(QWidget *parent = nullptr);
    void setTextFilter(std::function<QString(const QString &)> filter) { m_filter = std::move(filter); }
    QString displayText() const override;

protected:
    void applyMaxLength(int length) override { setMaxLength(qMin(maxLength(), length)); }

private:
    void userEdited(const QString &text);
    std::function<QString(const QString &)> m_filter;
};

} // namespace ovra::widgets
