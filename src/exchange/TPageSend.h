#pragma once
#include "TCandidatePickerPage.h"

class QProgressBar;

namespace ovra::exchange {

// 数据存盘: writes the chosen candidates into an exchange package.
class TPageSend : public shell::TCandidatePickerPage {
    Q_OBJECT
public:
    TPageSend(QWidget *owner, int tag);

    void ActionSaveExecute();

    widgets::Action *saveAction() const { return ActionSave; }

private:
    QProgressBar *progressBar;
    widgets::Action *ActionSave;
};

} // namespace ovra::exchange
