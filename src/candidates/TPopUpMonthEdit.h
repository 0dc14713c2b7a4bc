#pragma once
#include <QWidget>

class QPushButton;
class QSpinBox;

namespace ovra::widgets {
class DBPopupEdit;
}

namespace ovra::candidates {

// The one month picker of the program: "至今", a year box and twelve month
// buttons, lent to whichever month field opens its drop-down.
class TPopUpMonthEdit : public QWidget {
    Q_OBJECT
public:
    TPopUpMonthEdit();
    ~TPopUpMonthEdit() override;
    static TPopUpMonthEdit *instance();

    // prepares the picker for a month field; untilNow shows "至今"
    void prepare(const QString &yearText, bool untilNow);
    void SetEditValue(QWidget *sender, const QString &value);
    void BtnMonthClick(QPushButton *button);
    void BtnUntilNowClick();

    QSpinBox *yearBox() const { return SEYear; }
    QPushButton *untilNowButton() const { return BtnUntilNow; }
    QPushButton *monthButton(int month) const { return m_months[month - 1]; }

private:
    QPushButton *BtnUntilNow;
    QSpinBox *SEYear;
    QPushButton *m_months[12];
};

} // namespace ovra::candidates
