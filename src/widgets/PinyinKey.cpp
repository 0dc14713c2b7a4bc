#include "PinyinKey.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace ovra::widgets {

namespace {

// building the rules takes milliseconds: once per thread
icu::Transliterator *transliterator()
{
    thread_local const std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII; Lower"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return t.get();
}

} // namespace

PinyinKey PinyinKey::of(const QString &name)
{
    PinyinKey key;
    icu::Transliterator *t = transliterator();
    if (!t || name.isEmpty())
        return key;
    icu::UnicodeString text(reinterpret_cast<const char16_t *>(name.utf16()), int32_t(name.size()));
    t->transliterate(text);
    const QString latin = QString::fromUtf16(text.getBuffer(), text.length());
    // syllables come apart by spaces; anything else (a dot in a foreign name) parts them too
    bool wordStart = true;
    for (const QChar c : latin) {
        if (c.isLetterOrNumber()) {
            key.full += c;
            if (wordStart)
                key.initials += c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return key;
}

} // namespace ovra::widgets
