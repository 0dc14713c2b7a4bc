/*
 * Runs the engine's check on an open connection, or on a file it opens itself, and words the
 * message for damage; an engine error during either check becomes a plain false.
 */
#include "IntegrityCheck.h"

#include "Connection.h"
#include "DbError.h"
#include "Statement.h"

#include <QDir>
#include <QFileInfo>

namespace ovra::db {

bool IntegrityCheck::sound(Connection &connection)
{
    try {
        Statement check(connection, QStringLiteral("PRAGMA main.quick_check"));
        // A sound file gives exactly one row, "ok". No row, another text or a second row therefore
        // all count as damage.
        return check.step() && check.value(0).toString() == QLatin1String("ok") && !check.step();
    } catch (const DbError &) {
        return false;
    }
}

bool IntegrityCheck::soundFile(const QString &path, const QString &password)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        // A wrong password fails here as well, so false alone does not tell it from damage.
        const auto connection = Connection::openReadOnly(path, password);
        return sound(*connection);
    } catch (const DbError &) {
        return false;
    }
}

QString IntegrityCheck::damagedText(const QString &path)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("本地数据库“%1”已损坏（未通过完整性检查），不能继续使用，以免损坏更多数据。\n"
                          "请退出程序，保留损坏的文件备查，然后用最近一份完好的备份恢复：在程序的“数据备份与恢复”中恢复，"
                          "或用“ovra-cli backups”列出备份、“ovra-cli restore 备份文件”恢复。"
                          "没有完好的备份时请联系技术支持。")
        .arg(file);
}

} // namespace ovra::db
