/*
 * Gives Qt paths and name/value lists the form UNO calls take, and makes readable text of a caught
 * office exception, which the guarded templates then throw as OfficeError.
 */
#include "UnoSupport.h"

#include <com/sun/star/lang/DisposedException.hpp>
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
    // The parameter is only a reference to the base class; this fetches the exception with its
    // real type, which the type name and the DisposedException test below need. It works only
    // while a catch block is active.
    const Any caught = cppu::getCaughtException();
    if (text.isEmpty())
        text = toQ(caught.getValueTypeName());
    // the office went away in the middle of the call
    if (caught.getValueType() == cppu::UnoType<css::lang::DisposedException>::get())
        text = QStringLiteral("办公软件在处理中意外退出（文档可能过大或已损坏，办公软件最多可用 4 GB 内存）。\n") + text;
    return text;
}

QString failureText(const css::uno::Exception &e)
{
    return QStringLiteral("办公软件未能完成这项操作。\n") + caughtMessage(e);
}

} // namespace ovra::office::uno
