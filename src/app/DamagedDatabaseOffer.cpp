/*
 * Puts a backup in the place of a damaged database, with the user's consent, at two moments: when
 * opening fails and when a later integrity check reports damage. Both ways lead through the same
 * offer, which looks for the newest sound backup, asks, and replaces the file. Its false covers no
 * backup, a refusal and a replacement not carried out, so the callers treat these alike.
 */
#include "DamagedDatabaseOffer.h"

#include "BackupRestore.h"
#include "BackupSettings.h"
#include "BackupStore.h"
#include "DbError.h"
#include "DialogRestoreQuestions.h"
#include "Dialogs.h"
#include "ExceptionText.h"
#include "Connection.h"
#include "TGlobalData.h"

#include <QDir>
#include <QFileInfo>

namespace ovra::app {

bool DamagedDatabaseOffer::offer(const QString &path, const QString &password, QWidget *parent)
{
    const nomination::BackupStore store = shell::BackupSettings::current().storeFor(path);
    const auto newest = nomination::BackupStore::newestSound(store.list(password));
    if (!newest)
        return false;
    // All five values go into one arg() call, so a "%2" within a path or file name is not taken
    // for a placeholder.
    const QString question =
        QStringLiteral("本地数据库“%1”已损坏（未通过完整性检查），不能继续使用。\n\n"
                       "备份文件夹中最新的完好备份是“%2”（%3，%4 名候选人，%5）。\n"
                       "是否用这份备份恢复数据库？损坏的文件会保留下来备查。\n选“否”则不打开数据库。")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), QFileInfo(newest->path).fileName(), newest->time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 newest->candidates < 0 ? QStringLiteral("?") : QString::number(newest->candidates),
                 newest->reason.isEmpty() ? QStringLiteral("无记录") : newest->reason);
    if (!widgets::Dialogs::question(question, parent))
        return false;
    management::DialogRestoreQuestions questions(parent);
    // Returns where the damaged file was put; an empty path means that nothing was restored.
    const QString aside = nomination::BackupRestore::replaceDamaged(path, newest->path, password, questions);
    if (aside.isEmpty())
        return false;
    widgets::Dialogs::information(QStringLiteral("已用备份“%1”恢复数据库。损坏的文件保留为“%2”。")
                                      .arg(QFileInfo(newest->path).fileName(), QDir::toNativeSeparators(aside)),
                                  parent);
    return true;
}

DamagedDatabaseOffer::Verdict DamagedDatabaseOffer::afterCheck(shell::TGlobalData &data, const QString &password,
                                                               QWidget *parent)
{
    const QString damage = data.takeIntegrityVerdict();
    if (damage.isEmpty())
        return Verdict::Sound;
    const QString path = data.connection().path();
    try {
        // with a sound backup the question says what happened; without, the damage text says what to do
        if (!nomination::BackupStore::newestSound(shell::BackupSettings::current().storeFor(path).list(password))) {
            // Offer would return false here without a word, so the damage is told before it is
            // ever called.
            widgets::Dialogs::error(damage, parent);
            return Verdict::Damaged;
        }
        // After a refusal nothing more is shown, since the question has already named the damage.
        if (offer(path, password, parent))
            return Verdict::Restored;
    } catch (const std::exception &) {
        // Listing the backups or restoring one can throw; the user then gets both the damage and
        // the reason, and the verdict stays Damaged.
        widgets::Dialogs::error(damage + QStringLiteral("\n") + db::ExceptionText::current(), parent);
    }
    return Verdict::Damaged;
}

void DamagedDatabaseOffer::open(shell::TGlobalData &data, const QString &path, const QString &password, QWidget *parent)
{
    try {
        data.open(path, password);
        return;
    } catch (const db::DbError &e) {
        // Other errors, such as a wrong password, bring no question, as isDamage is tested first.
        // The bare throw passes on the original error with its type.
        if (!e.isDamage() || !offer(path, password, parent))
            throw;
    }
    // Outside the try block, so a failure on the restored file goes to the caller and does not
    // bring a second offer.
    data.open(path, password);
}

} // namespace ovra::app
