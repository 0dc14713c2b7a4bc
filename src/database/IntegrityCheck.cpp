#include "IntegrityCheck.h"

#include "Connection.h"
#include "DbError.h"
#include "SafetyCopy.h"
#include "Statement.h"

#include <QDir>
#include <QFileInfo>

namespace ovra::db {

bool IntegrityCheck::sound(Connection &connection)
{
    try {
        Statement check(connection, QStringLiteral("PRAGMA main.quick_check"));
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
        const auto connection = Connection::openReadOnly(path, password);
        return sound(*connection);
    } catch (const DbError &) {
        return false;
    }
}

QString IntegrityCheck::damagedText(const QString &path, const QString &password)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString copy = SafetyCopy::pathFor(file);
    const QString text = QStringLiteral("本地数据库“%1”已损坏（未通过完整性检查），不能继续使用，以免损坏更多数据。\n").arg(file);
    if (soundFile(copy, password))
        return text + QStringLiteral("最近一份完好的安全副本是“%1”。请退出程序，保留损坏的文件备查，"
                                     "将安全副本复制为“%2”后重新打开。")
                          .arg(copy, file);
    return text + QStringLiteral("没有完好的安全副本（“%1”不存在或也已损坏）。请退出程序并联系技术支持。").arg(copy);
}

} // namespace ovra::db
