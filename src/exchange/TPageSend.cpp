/*
 * Adds an optional package password, a progress bar and the command 导出 to the candidate picker
 * page. The export compares the two password entries, asks for a file, and then writes the marked
 * candidates into it. With no password agreed, the installation's database password is used
 * instead.
 */
#include "TPageSend.h"

#include "Dialogs.h"
#include "InstallationConfig.h"
#include "PackageExport.h"
#include "PageProgress.h"
#include "TGlobalData.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ovra::exchange {

using shell::TGlobalData;

TPageSend::TPageSend(QWidget *owner, int tag) : TCandidatePickerPage(owner, tag)
{
    auto *box = new QGroupBox(QStringLiteral("数据包密码（可选：与接收方约定；不填时用各安装通用的数据库密码）"), this);
    auto *form = new QFormLayout(box);
    EditPassword = new QLineEdit(box);
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setMaximumWidth(260);
    form->addRow(QStringLiteral("数据包密码"), EditPassword);
    EditPasswordRepeat = new QLineEdit(box);
    EditPasswordRepeat->setEchoMode(QLineEdit::Password);
    EditPasswordRepeat->setMaximumWidth(260);
    form->addRow(QStringLiteral("再次输入"), EditPasswordRepeat);
    pageLayout()->addWidget(box);
    // Hidden at first; the export hands it to PageProgress.
    progressBar = new QProgressBar(this);
    progressBar->hide();
    pageLayout()->addWidget(progressBar);
    ActionSave = addCommand(QStringLiteral("导出"), QStringLiteral("export"), [this] { ActionSaveExecute(); });
}

void TPageSend::ActionSaveExecute()
{
    // Read once, so the comparison, the encryption and the closing message all use the same text.
    // Two empty fields are equal and pass; spaces count as part of the password.
    const QString agreed = EditPassword->text();
    if (agreed != EditPasswordRepeat->text()) {
        widgets::Dialogs::error(QStringLiteral("两次输入的数据包密码不一致，请重新输入。"), this);
        return;
    }
    // the dialog adds the suffix, so its replace question names the file written
    const QString path = widgets::Dialogs::saveFileName(QStringLiteral("导出数据到文件"), QString(),
                                                        QStringLiteral("数据文件 (*.mdb);;全部文件 (*.*)"), this,
                                                        QStringLiteral("mdb"));
    // No path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    const QList<qint64> ids = markedIds();
    PageProgress progress(progressBar);
    // The progress is declared before the exporter that points to it, so it outlives it.
    PackageExport exporter(TGlobalData::instance()->connection(),
                           agreed.isEmpty() ? shell::InstallationConfig::current().databasePassword() : agreed);
    exporter.setProgress(&progress);
    exporter.write(ids, path);
    // Reached when write returns without an exception. With an agreed password it also reminds the
    // user to tell the receiver.
    widgets::Dialogs::information(agreed.isEmpty() ? QStringLiteral("数据导出成功")
                                                    : QStringLiteral("数据导出成功\n数据包用约定的密码加密，请另行告知接收方。"),
                                  this);
}

} // namespace ovra::exchange
