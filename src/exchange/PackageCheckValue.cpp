#include "PackageCheckValue.h"

#include "Schema.h"

#include <QStringDecoder>

#include <cmath>

namespace ovra::exchange {

namespace {

// digits with an optional sign, blanks around: what an integer column makes a number of
bool integerText(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

} // namespace

qint64 PackageCheckValue::blobLimit(const QString &column)
{
    // the photograph is a 320 pixel wide bitmap: a few hundred kilobytes
    if (column == QStringLiteral("照片"))
        return 16 * 1024 * 1024;
    return 128 * 1024 * 1024;
}

bool PackageCheckValue::validUtf8(const char *bytes, qint64 size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(bytes, size));
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

QString PackageCheckValue::problem(const db::SchemaColumn &column, const Value &value, bool link)
{
    if (value.kind == Kind::Null)
        return {};
    const QString &type = column.type;
    if (link && value.kind != Kind::Text)
        return QStringLiteral("不是文字");
    if (type == QLatin1String("int") || type == QLatin1String("auto")) {
        switch (value.kind) {
        case Kind::Integer:
            return {};
        case Kind::Real:
            return value.real == std::floor(value.real) && std::abs(value.real) < 9.0e18 ? QString() : QStringLiteral("不是整数");
        case Kind::Text: {
            if (!validUtf8(value.bytes, value.size))
                return QStringLiteral("不是有效的 UTF-8 文字");
            const QString text = QString::fromUtf8(value.bytes, value.size);
            // a blank stays blank, as the editors leave it
            return text.trimmed().isEmpty() || integerText(text) ? QString() : QStringLiteral("不是整数");
        }
        default:
            return QStringLiteral("不是整数");
        }
    }
    if (type == QLatin1String("blob")) {
        if (value.kind == Kind::Blob || value.kind == Kind::Text) {
            const qint64 limit = blobLimit(column.name);
            if (value.size > limit)
                return QStringLiteral("超过本系统允许的大小（%1 MB）").arg(megabytes(limit));
        }
        return {};
    }
    // text, fixed, memo, datetime
    if (value.kind == Kind::Blob)
        return QStringLiteral("不是文字");
    if (!value.bytes)
        return {};
    // a number is measured as the text the column keeps of it
    if (value.kind == Kind::Text && !validUtf8(value.bytes, value.size))
        return QStringLiteral("不是有效的 UTF-8 文字");
    if (column.size > 0 && value.size > column.size &&
        QString::fromUtf8(value.bytes, value.size).toUcs4().size() > column.size) // characters, as the column counts
        return QStringLiteral("超过本系统允许的长度（%1 个字符）").arg(column.size);
    return {};
}

} // namespace ovra::exchange
