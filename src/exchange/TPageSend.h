#pragma once
#include "TCandidatePickerPage.h"

class QLineEdit;
class QProgressBar;

namespace ovra::exchange {

// 数据存盘: writes the chosen candidates into an exchange package.
class TPageSend : public shell::TCandidatePickerPage {
    Q_OBJECT
public:
    TPageSend(QWidget *owner, int tag);

    void ActionSaveExecute();

    widgets::Action *saveAction() const { return ActionSave; }
    // a password agreed with the receiver; empty: the installation's, which every installation reads
    QLineEdit *packagePassword() const { return EditPassword; }
    QLineEdit *packagePasswordRepeat() const { return EditPasswordRepeat; }

private:
    QProgressBar *progressBar;
    QLineEdit *EditPassword;
    QLineEdit *EditPasswordRepeat;
    widgets::Action *ActionSave;
};

} // namespace ovra::exchange
