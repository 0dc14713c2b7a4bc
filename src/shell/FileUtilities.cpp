#include "FileUtilities.h"

#include "AppError.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ovra::shell {

QString FileUtilities::GetEnvironmentValue(const QString &name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString FileUtilities::MakeTempFileName(const QString &suffix)
{
    // the private folder of this run (in QDir::tempPath, which follows TMPDIR)
    QTemporaryFile file(WorkFolder::path() + QStringLiteral("/_XXXXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open())
        throw AppError(file.errorString());
    const QString name = file.fileName();
    file.close();
    if (suffix.isEmpty())
        return name;
    QFile::remove(name);
    return name + suffix;
}

QString FileUtilities::GetSpecialFolder(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::Documents: {
        QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Strips repeated slashes but keeps a lone "/", which is the root folder.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        return path;
    }
    }
    return {};
}

QString FileUtilities::GetDocumentFolder()
{
    QString base = GetSpecialFolder(SpecialFolder::Documents);
    // Without a documents location the work folder goes into the home folder.
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = base + QStringLiteral("/Ovra2009/");
    // all levels: a fresh account may not have its documents folder yet
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    return folder;
}

} // namespace ovra::shell
