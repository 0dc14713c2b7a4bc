#include "InstallationLayout.h"

#include "AppError.h"
#include "PartFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ovra::shell {

QString InstallationLayout::databaseFileName() { return QStringLiteral("ovra2019.mdb"); }

InstallationLayout::InstallationLayout(const QString &programFolder, const QString &deliveredFolder,
                                       const QString &userFolder)
{
    const QString beside = QDir(programFolder).filePath(databaseFileName());
    const QString installed = QDir(deliveredFolder).filePath(databaseFileName());
    // the engine writes its journal beside the file, so the folder must be writable too
    if (QFileInfo::exists(beside) && QFileInfo(programFolder).isWritable()) {
        m_databasePath = beside;
        m_configFolder = programFolder;
    } else if (QFileInfo::exists(beside)) {
        m_deliveredPath = beside;
        m_configFolder = programFolder;
    } else if (QFileInfo::exists(installed)) {
        m_deliveredPath = QDir::cleanPath(installed);
        m_configFolder = QDir::cleanPath(deliveredFolder);
    } else {
        // nothing delivered anywhere: keep the old place, so that the error names it
        m_databasePath = beside;
        m_configFolder = programFolder;
    }
    if (usesUserCopy())
        m_databasePath = QDir(userFolder).filePath(databaseFileName());
}

InstallationLayout InstallationLayout::current()
{
    const QString program = QCoreApplication::applicationDirPath();
    // one folder for both programs, whatever their application names
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ovra");
    return {program, QDir(program).filePath(QStringLiteral(OVRA_DATADIR_FROM_BINDIR)), user};
}

QString InstallationLayout::prepareDatabase() const
{
    if (!usesUserCopy() || QFileInfo::exists(m_databasePath))
        return m_databasePath;
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    const auto fail = [&](const QString &why) {
        return AppError(QStringLiteral("无法在 %1 建立本地数据库：%2").arg(folder, why));
    };
    if (!QDir().mkpath(folder))
        throw fail(QStringLiteral("不能创建文件夹"));
    const QString partial = db::PartFile::temporaryFor(m_databasePath);
    QFile source(m_deliveredPath);
    if (!source.copy(partial))
        throw fail(source.errorString());
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    // on disk before it gets the name: a power cut must not leave a cut-off
    // database that every later start would take for the user's own
    QString why;
    if (!db::PartFile::sync(partial, &why)) {
        QFile::remove(partial);
        throw fail(why);
    }
    // a copy made meanwhile by another start wins
    if (db::PartFile::placeNew(partial, m_databasePath, &why) == db::PartFile::Placed::Failed)
        throw fail(QStringLiteral("不能写入 %1：%2").arg(m_databasePath, why));
    return m_databasePath;
}

} // namespace ovra::shell
