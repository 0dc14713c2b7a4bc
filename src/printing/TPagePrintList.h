#pragma once
#include "TCandidatePickerPage.h"

namespace ovra::printing {

// 打印候选人名单: the marked candidates into the body's list spreadsheet,
// saved in the work folder and left open in the office for printing.
class TPagePrintList : public shell::TCandidatePickerPage {
    Q_OBJECT
public:
    TPagePrintList(QWidget *owner, int tag);

    void ActionPrintExecute();

    widgets::Action *printAction() const { return ActionPrint; }
    // where the last list was saved (empty before the first)
    const QString &lastSaved() const { return m_lastSaved; }
    // tests write the list elsewhere than the work folder
    void setOutputFolder(const QString &folder) { m_folder = folder; }

private:
    widgets::Action *ActionPrint;
    QString m_folder;
    QString m_lastSaved;
};

} // namespace ovra::printing
