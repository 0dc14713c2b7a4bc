#pragma once
#include "TCandidatePickerPage.h"

class QPlainTextEdit;
class QProgressBar;

namespace ovra::exchange {

// 数据校验: the completeness check of chosen candidates, written to a log.
class TPageSendtoOvra : public shell::TCandidatePickerPage {
    Q_OBJECT
public:
    TPageSendtoOvra(QWidget *owner, int tag);

    void ActionSaveExecute();

    QPlainTextEdit *log() const { return memoLog; }
    widgets::Action *checkAction() const { return ActionSave; }

private:
    QPlainTextEdit *memoLog;
    QProgressBar *progressBar;
    widgets::Action *ActionSave;
};

} // namespace ovra::exchange
