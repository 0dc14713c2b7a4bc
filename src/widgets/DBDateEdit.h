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

class DataSource;
class FieldLink;

// A date box bound to a date-time column: typed as yyyy/MM/dd or picked from
// a calendar. A text that is no valid date leaves the value empty.
class DBDateEdit : public QWidget, public DataEditor {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    void setButtonsVisible(bool today, bool clear); // the calendar's 今天 / 清空
    // runs each time the calendar is about to open
    void setInitPopup(std::function<void()> init) { m_initPopup = std::move(init); }

    QDate date() const;          // what the box holds now, typed or stored; invalid when none
    void setDate(const QDate &date); // as if picked by the user
    QString text() const;
    void setText(const QString &text); // as if typed and confirmed
    FieldLink *fieldLink() const override { return m_link; }
    QString displayText() const override;
    void showPopup();
    void commit(); // writes a typed text now (normally on leaving the box)
    QCalendarWidget *calendar() const { return m_calendar; }
    QLineEdit *lineEdit() const { return m_edit; }

    static QString format() { return QStringLiteral("yyyy/MM/dd"); }

private:
    void show(const QVariant &value);
    FieldLink *m_link;
    QLineEdit *m_edit;
    QToolButton *m_button;
    QFrame *m_popup;
    QCalendarWidget *m_calendar;
    QPushButton *m_today;
    QPushButton *m_clear;
    std::function<void()> m_initPopup;
};

} // namespace ovra::widgets
