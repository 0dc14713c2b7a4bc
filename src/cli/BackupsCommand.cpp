/*
 * Lists the backups kept for a database, as tab-separated lines or as a JSON array. The normal
 * route and the one for a damaged database meet in list, which works from the database's path and
 * needs no connection to it. The two routes differ in their exit status and in the error line that
 * precedes the list for a damaged database.
 */
#include "BackupsCommand.h"

#include "BackupSettings.h"
#include "Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace ovra::cli {

namespace {
QString stateKey(nomination::BackupEntry::State state)
{
    // These keys are for programs reading the JSON; the text listing takes its wording from
    // stateText instead.
    switch (state) {
    case nomination::BackupEntry::State::Sound:
        return QStringLiteral("sound");
    case nomination::BackupEntry::State::SoundOtherKey:
        return QStringLiteral("sound-other-key");
    case nomination::BackupEntry::State::Damaged:
        return QStringLiteral("damaged");
    case nomination::BackupEntry::State::Unverified:
        return QStringLiteral("unverified");
    }
    return {};
}
} // namespace

QList<QCommandLineOption> BackupsCommand::commandOptions() const { return {formatOption()}; }

int BackupsCommand::execute(QCommandLineParser &parser, db::Connection &database) { return list(parser, database.path()); }

int BackupsCommand::executeOnDamaged(QCommandLineParser &parser, const QString &path)
{
    printError(QStringLiteral("数据库 %1 已损坏（未通过完整性检查）；可以用下列完好的备份之一恢复（ovra-cli restore 备份文件）。")
                   .arg(QDir::toNativeSeparators(path)));
    // The status of list is dropped: a damaged database ends with 1 even when its backups were
    // listed without trouble.
    list(parser, path);
    return Wanting;
}

int BackupsCommand::list(QCommandLineParser &parser, const QString &databasePath)
{
    QString error;
    const bool json = wantsJson(parser, &error);
    // wantsJson returns false both for text and for an unknown format, so only the error text
    // tells them apart.
    if (!error.isEmpty())
        return usageError(name(), error);
    const nomination::BackupStore store = shell::BackupSettings::current().storeFor(databasePath);
    const QList<nomination::BackupEntry> list = store.list(localKey());
    const auto newest = nomination::BackupStore::newestSound(list);
    if (json) {
        QJsonArray rows;
        for (const nomination::BackupEntry &e : list)
            rows.append(QJsonObject{{QStringLiteral("file"), e.path},
                                    {QStringLiteral("time"), e.time.toString(Qt::ISODate)},
                                    {QStringLiteral("reason"), e.reason},
                                    {QStringLiteral("candidates"), e.candidates},
                                    {QStringLiteral("size"), double(e.size)},
                                    {QStringLiteral("state"), stateKey(e.state)},
                                    {QStringLiteral("newestSound"), newest && newest->path == e.path}});
        // With no backups this prints an empty array, not the sentence below, so a reader always
        // gets JSON.
        printJson(rows);
        return Success;
    }
    printOut(QStringLiteral("备份文件夹：%1").arg(QDir::toNativeSeparators(store.folder())));
    if (list.isEmpty())
        printOut(QStringLiteral("还没有备份。"));
    // Sizes are rounded up to whole KB: 1 byte gives 1024 / 1024 = 1, and 2048 bytes give 3071 /
    // 1024 = 2.
    for (const nomination::BackupEntry &e : list)
        printOut(QStringLiteral("%1\t%2\t%3\t%4 人\t%5 KB\t%6")
                     .arg(QFileInfo(e.path).fileName(), e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          e.reason.isEmpty() ? QStringLiteral("（无记录）") : e.reason,
                          e.candidates < 0 ? QStringLiteral("?") : QString::number(e.candidates))
                     .arg((e.size + 1023) / 1024)
                     .arg(nomination::BackupEntry::stateText(e.state)));
    return Success;
}

} // namespace ovra::cli
