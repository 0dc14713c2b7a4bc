/*
 * Adds a print command to the candidate picker page and turns the marked candidates into a saved
 * list. The command collects the ids, has CandidateListPrint make the file, and keeps its path for
 * lastSaved().
 */
#include "TPagePrintList.h"

#include "CandidateListPrint.h"
#include "CandidatePicker.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "TGlobalData.h"
#include "office/OfficeSession.h"

#include <QDir>

namespace ovra::printing {

using shell::TGlobalData;

TPagePrintList::TPagePrintList(QWidget *owner, int tag) : TCandidatePickerPage(owner, tag)
{
    // the grid marks its current row; a list starts with nothing marked
    picker()->selectNone();
    ActionPrint = addCommand(QStringLiteral("打印"), QStringLiteral("print"), [this] { ActionPrintExecute(); });
}

void TPagePrintList::ActionPrintExecute()
{
    TGlobalData *data = TGlobalData::instance();
    const QList<qint64> ids = markedIds();
    CandidateListPrint::Result result;
    // The lambda fills `result` by reference; when run reports false, `result` holds nothing to
    // use and m_lastSaved keeps the path of the list before.
    const bool done = widgets::ErrorReporter::run(
        [&] {
            result = CandidateListPrint::make(office::OfficeSession::shared(), *data->QueryTemp,
                                              data->ReadSetting(QStringLiteral("遴选部门类别ID")), ids, m_folder);
        },
        this);
    if (!done)
        return;
    m_lastSaved = result.savedPath;
    // An office window that opened speaks for itself; otherwise the user has to be told where the
    // file is.
    if (!result.shown)
        widgets::Dialogs::information(
            QStringLiteral("候选人名单已保存到“%1”。").arg(QDir::toNativeSeparators(result.savedPath)), this);
}

} // namespace ovra::printing
