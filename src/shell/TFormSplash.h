#pragma once
#include "PledgePrinter.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ovra::shell {

// The first window: the splash picture, then the discipline pledge that must
// be confirmed before the main window shows. Watches the main windows and
// closes, ending the program, when none is left.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    // `printPledge` prints the pledge for the 打印 button; without it the
    // button says printing is not available.
    explicit TFormSplash(PledgePrinter printPledge = {});
    ~TFormSplash() override;

    static TFormSplash *instance();

    void showPledge(); // TimerSplashTimer / Image1Click
    bool pledgeShown() const;
    void cxButtonOKClick();
    // Prints the pledge for the candidate's signature: saved in the work
    // folder and shown in the word processor.
    void cxButtonPrintClick();
    void TimerCloseTimer();

    QCheckBox *checkBox() const { return cxCheckBox1; }
    QPushButton *okButton() const { return cxButtonOK; }
    QPushButton *printButton() const { return cxButtonPrint; }
    QTimer &splashTimer() { return TimerSplash; }
    QTimer &closeTimer() { return TimerClose; }

signals:
    void closed(); // the program ends

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void letWindowsCover();

    QLabel *Image1;
    QScrollArea *dxLayoutControl1;
    QLabel *cxImage1;
    QCheckBox *cxCheckBox1;
    QLabel *cxLabel1;
    QPushButton *cxButtonOK;
    QPushButton *cxButtonPrint;
    QTimer TimerSplash;
    QTimer TimerClose;
    bool m_restacking = false;
    PledgePrinter m_printPledge;
};

} // namespace ovra::shell
