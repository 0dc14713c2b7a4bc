#pragma once
#include "DataEditor.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ovra::widgets {

// A date box bound to a date-time column: typed as yyyy/MM/dd or picked from
// a calendar, which is built the first time it opens (F4 or Alt+Down opens it). Typed text is written
// when the box is left or flushed; a text that is no date is refused with a
// message and the stored value stays, unless the box is set to clear instead.
class DBDateEdit : public QWidget, public DataEditor {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    void setButtonsVisible(bool today, bool clear); // the calendar's 今天 / 清空
    void setInvalidDateClears(bool clears) { m_invalidClears = clears; }
    // runs each time the calendar is about to open
    void setInitPopup(std::function<void()> init) { m_initPopup = std::move(init); }

    QDate date() const;          // what the box holds now, typed or stored; invalid when none
    void setDate(const QDate &date); // as if picked by the user
    QString text() const;
    void setText(const QString &text); // as if typed and confirmed
    QString displayText() const override;
    bool flush() override;
    void showPopup();
    bool commit() { return flush(); }
    QCalendarWidget *calendar(); // built on first use
    bool hasCalendar() const { return m_popup != nullptr; }
    QFrame *popup() const { return m_popup; }
    QLineEdit *lineEdit() const { return m_edit; }

    static QString format() { return QStringLiteral("yyyy/MM/dd"); }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QVariant &value);
    void buildPopup();
    QLineEdit *m_edit;
    QToolButton *m_button;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_clear = nullptr;
    void fitDate();
    bool m_showToday = true;
    bool m_showClear = true;
    bool m_invalidClears = false;
    bool m_typed = false;            // text typed and not yet written
    bool m_modifiedBefore = false;   // the edit-modified flag before the typing began
    std::function<void()> m_initPopup;
};

} // namespace ovra::widgets
