#pragma once
// Small helpers of the adapter's UNO code. Included only inside this folder.
#include "OfficeError.h"
#include "OfficeWatchdog.h"

#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <initializer_list>
#include <type_traits>
#include <utility>

namespace ovra::office::uno {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

// Both are UTF-16; outside the office's own build sal_Unicode is a 16-bit integer.
inline OUString toOU(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}
inline QString toQ(const OUString &s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s.getStr()), s.getLength());
}

// A percent-encoded file URL of an absolute path (Chinese names included).
OUString fileUrl(const QString &path);

Sequence<css::beans::PropertyValue> props(std::initializer_list<std::pair<const char *, Any>> values);

// The office's own text of the exception being handled (call inside a catch),
// unchanged; its type name when it has no text.
QString caughtMessage(const css::uno::Exception &e);

// The office's own text under a first line in the user's words.
QString failureText(const css::uno::Exception &e);

// Runs `f`, turning every UNO exception into OfficeError with the office's text.
template <class F> auto guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const css::uno::Exception &e) {
        throw OfficeError(failureText(e));
    }
}

// The same under the watchdog's time limit: when the office had to be ended
// meanwhile, whatever the call answered, the user reads why.
template <class F> auto guarded(OfficeWatchdog *watchdog, F &&f) -> decltype(f())
{
    OfficeWatchdog::Call call(watchdog);
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            if (call.fired())
                throw OfficeError(OfficeWatchdog::hangMessage());
        } else {
            auto result = f();
            if (call.fired())
                throw OfficeError(OfficeWatchdog::hangMessage());
            return result;
        }
    } catch (const css::uno::Exception &e) {
        throw OfficeError(call.fired() ? OfficeWatchdog::hangMessage() : failureText(e));
    } catch (const OfficeError &e) {
        if (call.fired() && e.message() != OfficeWatchdog::hangMessage())
            throw OfficeError(OfficeWatchdog::hangMessage());
        throw;
    }
}

} // namespace ovra::office::uno
