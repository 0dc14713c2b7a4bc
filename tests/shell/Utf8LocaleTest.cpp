#include "Utf8Locale.h"

#include <map>

#include <gtest/gtest.h>

using ovra::shell::Utf8Locale;

TEST(Utf8Locale, ChoosesAUtf8CharacterTypeOnlyWhenTheInheritedOneIsNot)
{
    struct Case {
        std::map<std::string, std::string> inherited;
        bool chineseInstalled;
        Utf8Locale::Variables expected;
    };
    const Case cases[] = {
        // a bare login: nothing set
        {{}, true, {{"LANG", "zh_CN.UTF-8"}}},
        {{}, false, {{"LANG", "C.UTF-8"}}},
        // a UTF-8 locale serves as it is, whichever variable names it
        {{{"LANG", "zh_CN.UTF-8"}}, true, {}},
        {{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, true, {}},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "C"}}, true, {}},
        // LC_ALL overrides everything: it is the one to replace
        {{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}}, true, {{"LC_ALL", "zh_CN.UTF-8"}}},
        {{{"LC_ALL", "POSIX"}}, false, {{"LC_ALL", "C.UTF-8"}}},
        // only the character type changes; the other categories stay the user's
        {{{"LANG", "de_DE.ISO-8859-1"}}, true, {{"LC_CTYPE", "zh_CN.UTF-8"}}},
        {{{"LC_CTYPE", "C"}, {"LANG", "C"}}, false, {{"LC_CTYPE", "C.UTF-8"}}},
        // a UTF-8 name that is not installed falls back to ASCII: not good enough
        {{{"LANG", "zh_CN.UTF-8"}}, false, {{"LC_CTYPE", "C.UTF-8"}}},
    };
    for (const Case &c : cases) {
        const auto inherited = [&c](const char *name) {
            const auto it = c.inherited.find(name);
            return it == c.inherited.end() ? std::string() : it->second;
        };
        const auto isUtf8 = [&c](const std::string &name) {
            return name == "C.UTF-8" || name == "en_US.UTF-8" || (c.chineseInstalled && name == "zh_CN.UTF-8");
        };
        std::string trace;
        for (const auto &[k, v] : c.inherited)
            trace += k + "=" + v + " ";
        SCOPED_TRACE(trace + (c.chineseInstalled ? "(zh_CN installed)" : ""));
        EXPECT_EQ(Utf8Locale::changes(inherited, isUtf8), c.expected);
    }
}

TEST(Utf8Locale, TellsInstalledUtf8LocalesFromOthers)
{
    EXPECT_TRUE(Utf8Locale::isInstalledUtf8("C.UTF-8"));
    EXPECT_FALSE(Utf8Locale::isInstalledUtf8("C"));
    EXPECT_FALSE(Utf8Locale::isInstalledUtf8("xx_YY.UTF-8"));
}
