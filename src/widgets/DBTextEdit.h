#pragma once
#include "DataEditor.h"

#include <QLineEdit>

#include <functional>

namespace ovra::widgets {

class DataSource;
class FieldLink;

// A text box bound to a column. A filter may rewrite what the user types
// (the name and number boxes remove every blank); the empty text is null.
class DBTextEdit : public QLineEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DBTextEdit(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    void setTextFilter(std::function<QString(const QString &)> filter) { m_filter = std::move(filter); }
    FieldLink *fieldLink() const override { return m_link; }
    QString displayText() const override;
    FieldLink *link() const { return m_link; }

private:
    void userEdited(const QString &text);
    FieldLink *m_link;
    std::function<QString(const QString &)> m_filter;
};

} // namespace ovra::widgets
