#pragma once
#include "DataEditor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLineEdit;
class QToolButton;

namespace ovra::widgets {

// A field whose value is chosen in a drop-down panel (the month fields). The
// panel's content is shared: it is lent to the field while its drop-down is
// open; F4 or Alt+Down opens it. The text is read-only unless a parser is
// set: typed text is then written when the box is left or flushed, in the
// form the parser gives; a text it refuses brings a message and the stored
// value stays. The drop-down stays on the screen.
class DBPopupEdit : public QWidget, public DataEditor {
    Q_OBJECT
public:
    explicit DBPopupEdit(QWidget *parent = nullptr);
    ~DBPopupEdit() override;
    // the panel content, and what to do each time before it opens
    void setPopupContent(QWidget *content) { m_content = content; }
    void setOnPopup(std::function<void(DBPopupEdit *)> onPopup) { m_onPopup = std::move(onPopup); }
    // nothing from the parser: the typed text is refused with `refusal`
    using Parser = std::function<std::optional<QString>(const QString &typed)>;
    void setTextParser(Parser parser, const QString &refusal);
    QLineEdit *lineEdit() const { return m_edit; }

    void showPopup();
    void closePopup();
    bool popupVisible() const;
    QFrame *popup() const { return m_popup; }
    // the field whose open drop-down holds `widget`, if any
    static DBPopupEdit *owning(QWidget *widget);

    void setValue(const QString &value); // as if chosen: written, edit-modified
    QString text() const;
    QString displayText() const override { return text(); }
    bool flush() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void returnContent();
    void showValue(const QVariant &value);
    QLineEdit *m_edit;
    QToolButton *m_button;
    QFrame *m_popup;
    QPointer<QWidget> m_content; // shared and lent: it may go first
    std::function<void(DBPopupEdit *)> m_onPopup;
    Parser m_parser;
    QString m_refusal;
    bool m_typed = false;          // text typed and not yet written
    bool m_modifiedBefore = false; // the edit-modified flag before the typing began
};

} // namespace ovra::widgets
