#include "EngineErrorText.h"

#include "ConstraintText.h"

#include <QFileInfo>

namespace ovra::db {

namespace {

enum class Case { None, Missing, CannotOpen, NotDatabase, Corrupt, ReadOnly, Full, Locked, NotInteger, NotNumber };

// the engine's result codes (the primary code in the low byte) and texts
struct Rule {
    int code;
    const char *text;
    Case what;
};
constexpr Rule kRules[] = {
    {14, "unable to open database file", Case::CannotOpen},
    {26, "file is not a database", Case::NotDatabase},
    {26, "file is encrypted or is not a database", Case::NotDatabase},
    {-1, "database disk image is malformed", Case::Corrupt}, // by text: our own texts carry the code too
    {8, "attempt to write a readonly database", Case::ReadOnly},
    {13, "database or disk is full", Case::Full},
    {5, "database is locked", Case::Locked},
    {6, "database table is locked", Case::Locked},
};

Case classify(int code, const QString &text, const QString &file)
{
    Case what = Case::None;
    for (const Rule &rule : kRules)
        if ((code & 0xff) == rule.code || text.contains(QLatin1String(rule.text), Qt::CaseInsensitive)) {
            what = rule.what;
            break;
        }
    if (what == Case::CannotOpen && !file.isEmpty() && !QFileInfo::exists(file))
        what = Case::Missing;
    // the record layer's own texts for a value that is no number
    if (what == Case::None && text.endsWith(QLatin1String("is not a valid integer value")))
        what = Case::NotInteger;
    if (what == Case::None && text.endsWith(QLatin1String("is not a valid floating point value")))
        what = Case::NotNumber;
    return what;
}

// the value of "'<value>' is not a valid … value"
QString quotedValue(const QString &text)
{
    const qsizetype end = text.lastIndexOf(QLatin1String("' is not a valid"));
    return text.startsWith(QLatin1Char('\'')) && end > 0 ? text.mid(1, end - 1) : text;
}

} // namespace

QString EngineErrorText::explanation(int code, const QString &engineText, const QString &file)
{
    const QString subject =
        file.isEmpty() ? QStringLiteral("数据库文件") : QStringLiteral("数据库文件“%1”").arg(QFileInfo(file).absoluteFilePath());
    switch (classify(code, engineText, file)) {
    case Case::Missing:
        return QStringLiteral("找不到%1。").arg(subject);
    case Case::CannotOpen:
        return QStringLiteral("无法打开%1：文件不存在、没有读写权限或所在文件夹不可用。").arg(subject);
    case Case::NotDatabase:
        return QStringLiteral("%1不是本系统的数据库，或数据库密码不正确。").arg(subject);
    case Case::Corrupt:
        return QStringLiteral("%1已损坏，无法读取。").arg(subject);
    case Case::NotInteger:
        return QStringLiteral("数值“%1”不是有效的整数。").arg(quotedValue(engineText));
    case Case::NotNumber:
        return QStringLiteral("数值“%1”不是有效的数字。").arg(quotedValue(engineText));
    case Case::ReadOnly:
        return QStringLiteral("%1是只读的，无法保存修改。请检查该文件及其所在文件夹的写入权限，或将文件复制到可以写入的文件夹后再打开。").arg(subject);
    case Case::Full:
        return QStringLiteral("磁盘已满，无法写入%1。请腾出磁盘空间后再试。").arg(subject);
    case Case::Locked:
        return file.isEmpty() ? QStringLiteral("数据库正被其他程序使用，请稍后再试。")
                              : QStringLiteral("%1正被其他程序使用，请稍后再试。").arg(subject);
    case Case::None:
        break;
    }
    // a refused row as the engine or the record set worded it: the column, when
    // the text names it (a text already explained starts otherwise)
    for (const char *start : {"CHECK constraint failed", "NOT NULL constraint failed", "Field '"})
        if (engineText.startsWith(QLatin1String(start)))
            return ConstraintText::explanation(engineText, QString(), {});
    return {};
}

QString EngineErrorText::withExplanation(int code, const QString &engineText, const QString &file)
{
    const QString line = explanation(code, engineText, file);
    return line.isEmpty() ? engineText : line + QLatin1Char('\n') + engineText;
}

} // namespace ovra::db
