#include "PinyinKey.h"

#include <QHash>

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

// A character in Latin letters, without tones; names share their characters,
// so each is worked out once (the rules take tens of microseconds a name).
const QString &latinOf(char32_t c)
{
    thread_local QHash<char32_t, QString> known;
    auto it = known.find(c);
    if (it == known.end()) {
        QString latin;
        if (icu::Transliterator *t = transliterator()) {
            icu::UnicodeString text{UChar32(c)};
            t->transliterate(text);
            for (const QChar l : QString::fromUtf16(text.getBuffer(), text.length()))
                if (l.isLetterOrNumber())
                    latin += l;
        }
        it = known.insert(c, latin);
    }
    return *it;
}

} // namespace

PinyinKey PinyinKey::of(const QString &name)
{
    PinyinKey key;
    bool wordStart = true;
    for (const char32_t c : name.toUcs4()) {
        if (c < 0x80) {
            // letters of a foreign name make one word; anything else (a space, a dot) parts them
            if (QChar::isLetterOrNumber(c)) {
                key.full += QChar(c).toLower();
                if (wordStart)
                    key.initials += key.full.back();
                wordStart = false;
            } else {
                wordStart = true;
            }
            continue;
        }
        const QString &latin = latinOf(c);
        const bool han = QChar::script(c) == QChar::Script_Han;
        if (latin.isEmpty()) {
            wordStart = true;
            continue;
        }
        key.full += latin;
        if (wordStart || han)
            key.initials += latin.front();
        // each Han character is a syllable; an accented letter goes on with its word
        wordStart = han;
    }
    return key;
}

} // namespace ovra::widgets
