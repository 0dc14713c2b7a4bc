/*
 * Turns stored column values into the wording the nomination papers print, and cleans texts for
 * use in file names. The methods keep nothing between calls, so their order is free. Null or empty
 * input gives a defined text instead of an error. shortDate() takes the raw QVariant because it
 * looks at the type first.
 */
#include "PaperText.h"

#include "NominatingChannel.h"

#include <QDateTime>

namespace ovra::printing {

QString PaperText::value(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // QVariant's own text for a date has a T between date and time; this form has a blank, and is
    // the one shortDate() tries first when it gets a string.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

QString PaperText::coverName(const QString &name)
{
    // characters, not UTF-16 units or bytes: a name outside the BMP counts once
    const QList<uint> chars = name.toUcs4();
    if (chars.size() != 2)
        return name;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), 1) + QChar(0x3000) +
           QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + 1), 1);
}

QString PaperText::place(const QString &country, const QString &province, const QString &district)
{
    // The brackets matter: without them province and district would belong to the else branch, and
    // a place in 中国 would print as nothing.
    return (country == QStringLiteral("中国") ? QString() : country) + province + district;
}

QString PaperText::speciality(const QString &subject, const QString &speciality)
{
    if (speciality.trimmed().isEmpty())
        return subject;
    return subject + QLatin1Char('(') + speciality + QLatin1Char(')');
}

PaperText::Declaration PaperText::declaration(const QString &value)
{
    if (value == QStringLiteral("无"))
        return {QStringLiteral("☑"), QStringLiteral("□"), QString()};
    if (undeclared(value))
        return {QStringLiteral("□"), QStringLiteral("□"), QString()};
    return {QStringLiteral("□"), QStringLiteral("☑"), value};
}

QString PaperText::tickedWhenDeclared(const QString &value)
{
    return value == QStringLiteral("无") || undeclared(value) ? QStringLiteral("□") : QStringLiteral("☑");
}

bool PaperText::undeclared(const QString &value) { return value.trimmed().isEmpty(); }

QString PaperText::parties(const QStringList &names)
{
    QString text;
    for (const QString &n : names)
        text += n + QLatin1Char(' ');
    return text.replace(QStringLiteral("中国共产党"), QStringLiteral("中共"));
}

QString PaperText::shortDate(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    QDateTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
    if (!t.isValid()) {
        const QString s = v.toString().trimmed();
        // A full date and time is tried first, then the first ten characters as a date at
        // midnight. So "2024-03-05 09:30:00" prints as "2024/03/05 9:30:00", "2024-03-05" as
        // "2024/03/05", and "1960-05" fits neither and is returned as stored.
        t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid())
            t = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!t.isValid())
            return s; // not a date we know: print what is stored
    }
    const QString date = t.date().toString(QStringLiteral("yyyy/MM/dd"));
    return t.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + t.time().toString(QStringLiteral("H:mm:ss"));
}

QString PaperText::acceptedChannel(int channel)
{
    if (channel == nomination::NominatingChannel::Academicians)
        return QStringLiteral("院士");
    if (channel == nomination::NominatingChannel::SpecialGroup)
        return QStringLiteral("特别通道");
    return QStringLiteral("中国科协");
}

QString PaperText::votes(const QList<QPair<QString, QString>> &rows)
{
    // Two rows give "张三(12票)   李四(9票)   "; the blanks after the last one stay.
    QString text;
    for (const auto &row : rows)
        text += row.first + QLatin1Char('(') + row.second + QStringLiteral("票)   ");
    return text;
}

QString PaperText::fileNamePart(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // These two names mean folders, and the loop above lets dots through. "../x" needs no such
    // step, as it has already become ".._x".
    if (out == QStringLiteral(".") || out == QStringLiteral(".."))
        out = QStringLiteral("_");
    return out;
}

QString PaperText::secrecyAndPeriod(const QString &level, const QString &period)
{
    if (period.isEmpty())
        return level;
    return level + QStringLiteral(" ★ ") + period + QStringLiteral("年");
}

} // namespace ovra::printing
