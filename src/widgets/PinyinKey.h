#pragma once
#include <QString>

namespace ovra::widgets {

// A name as it is typed on a Latin keyboard: its whole pinyin ("linqingyuan")
// and the first letter of each syllable ("lqy"), lower case, without tones.
struct PinyinKey {
    QString full;
    QString initials;

    static PinyinKey of(const QString &name);
};

} // namespace ovra::widgets
