/*
 * Runs the completeness check over the marked candidates of a picker page and shows its findings
 * in a read-only log below the grid. Each run starts with an empty log.
 */
#include "TPageSendtoOvra.h"

#include "Action.h"
#include "CandidatePicker.h"
#include "CompletenessCheck.h"
#include "InstallationConfig.h"
#include "LocalDatabaseKey.h"
#include "PageProgress.h"
#include "TGlobalData.h"

#include "PlainTextEdit.h"
#include <QProgressBar>
#include <QVBoxLayout>

namespace ovra::exchange {

using shell::TGlobalData;

TPageSendtoOvra::TPageSendtoOvra(QWidget *owner, int tag) : TCandidatePickerPage(owner, tag)
{
    memoLog = new widgets::PlainTextEdit(picker());
    memoLog->setReadOnly(true);
    // The scroll bar is kept visible, so the width of the text does not change as lines arrive.
    memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    picker()->addBelowGrid(memoLog, 3, 2);
    progressBar = new QProgressBar(this);
    progressBar->hide();
    pageLayout()->addWidget(progressBar);
    // the command is 验证数据; its button reads 数据校验
    ActionSave = addCommand(QStringLiteral("数据校验"), QStringLiteral("ok"), [this] { ActionSaveExecute(); });
    ActionSave->setToolTip(QStringLiteral("验证数据"));
}

void TPageSendtoOvra::ActionSaveExecute()
{
    memoLog->clear();
    const QList<qint64> ids = markedIds();
    PageProgress progress(progressBar);
    // The check takes the local database key, not the database password the package pages use.
    CompletenessCheck check(TGlobalData::instance()->connection(),
                            shell::LocalDatabaseKey::current());
    check.setProgress(&progress);
    // The check hands over its findings line by line, and they are appended in that order.
    check.run(ids, [this](const QString &line) { memoLog->appendPlainText(line); });
}

} // namespace ovra::exchange
