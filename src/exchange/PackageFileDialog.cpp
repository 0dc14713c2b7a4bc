/*
 * Asks which package files to import and returns their paths as a list.
 */
#include "PackageFileDialog.h"

#include "Dialogs.h"

#include <QFileDialog>

namespace ovra::exchange {

QStringList PackageFileDialog::openFiles(QWidget *parent)
{
    const QString caption = QStringLiteral("请选择要导入的文件");
    const QString filter = QStringLiteral("Data files (*.mdb);;All files (*.*)");
    // No native dialog opens here; "a\n\nb" gives two files, and empty text gives none.
    if (widgets::Dialogs::testMode())
        return widgets::Dialogs::openFileName(caption, filter, parent).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

} // namespace ovra::exchange
