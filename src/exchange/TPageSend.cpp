/*
 * Exports the candidates marked in the picker to a file the user names. The export action asks for
 * the path first, then passes the marked ids to the exporter, which reports its progress to the
 * bar below the picker.
 */
#include "TPageSend.h"

#include "Dialogs.h"
#include "InstallationConfig.h"
#include "PackageExport.h"
#include "PageProgress.h"
#include "TGlobalData.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace ovra::exchange {

using shell::TGlobalData;

TPageSend::TPageSend(QWidget *owner, int tag) : TCandidatePickerPage(owner, tag)
{
    progressBar = new QProgressBar(this);
    progressBar->hide();
    pageLayout()->addWidget(progressBar);
    ActionSave = addCommand(QStringLiteral("导出"), QStringLiteral("export"), [this] { ActionSaveExecute(); });
}

void TPageSend::ActionSaveExecute()
{
    // the dialog adds the suffix, so its replace question names the file written
    const QString path = widgets::Dialogs::saveFileName(QStringLiteral("导出数据到文件"), QString(),
                                                        QStringLiteral("数据文件 (*.mdb);;全部文件 (*.*)"), this,
                                                        QStringLiteral("mdb"));
    if (path.isEmpty())
        return;
    const QList<qint64> ids = markedIds();
    // Declared before the exporter, which holds a pointer to it, so it is destroyed after it.
    PageProgress progress(progressBar);
    PackageExport exporter(TGlobalData::instance()->connection(),
                           shell::InstallationConfig::current().databasePassword());
    exporter.setProgress(&progress);
    exporter.write(ids, path);
    // Reached only when write returns normally; an exception skips the success message.
    widgets::Dialogs::information(QStringLiteral("数据导出成功"), this);
}

} // namespace ovra::exchange
