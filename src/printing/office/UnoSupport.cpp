#include "UnoSupport.h"

#include <cppuhelper/exc_hlp.hxx>

#include <QFileInfo>
#include <QUrl>

namespace ovra::office::uno {

OUString fileUrl(const QString &path)
{
    return toOU(QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()));
}

Sequence<css::beans::PropertyValue> props(std::initializer_list<std::pair<const char *, Any>> values)
{
    Sequence<css::beans::PropertyValue> result(sal_Int32(values.size()));
    auto *out = result.getArray();
    for (const auto &[name, value] : values) {
        out->Name = OUString::createFromAscii(name);
        out->Value = value;
        ++out;
    }
    return result;
}

QString caughtMessage(const css::uno::Exception &e)
{
    QString text = toQ(e.Message).trimmed();
    if (text.isEmpty())
        text = toQ(cppu::getCaughtException().getValueTypeName());
    return text;
}

QString failureText(const css::uno::Exception &e)
{
    return QStringLiteral("办公软件未能完成这项操作。\n") + caughtMessage(e);
}

} // namespace ovra::office::uno
