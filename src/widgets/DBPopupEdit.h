#pragma once
#include "DataEditor.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLineEdit;
class QToolButton;

namespace ovra::widgets {

// A field whose value is chosen in a drop-down panel (the month fields). The
// panel's content is shared: it is lent to the field while its drop-down is
// open. The text is shown read-only; the drop-down stays on the screen.
class DBPopupEdit : public QWidget, public DataEditor {
    Q_OBJECT
public:
    explicit DBPopupEdit(QWidget *parent = nullptr);
    ~DBPopupEdit() override;
    // the panel content, and what to do each time before it opens
    void setPopupContent(QWidget *content) { m_content = content; }
    void setOnPopup(std::function<void(DBPopupEdit *)> onPopup) { m_onPopup = std::move(onPopup); }

    void showPopup();
    void closePopup();
    bool popupVisible() const;
    QFrame *popup() const { return m_popup; }
    // the field whose open drop-down holds `widget`, if any
    static DBPopupEdit *owning(QWidget *widget);

    void setValue(const QString &value); // as if chosen: written, edit-modified
    QString text() const;
    QString displayText() const override { return text(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void returnContent();
    QLineEdit *m_edit;
    QToolButton *m_button;
    QFrame *m_popup;
    QPointer<QWidget> m_content; // shared and lent: it may go first
    std::function<void(DBPopupEdit *)> m_onPopup;
};

} // namespace ovra::widgets
