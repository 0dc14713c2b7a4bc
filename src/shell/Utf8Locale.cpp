#include "Utf8Locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace ovra::shell {

bool Utf8Locale::isInstalledUtf8(const std::string &name)
{
    // a name that is not installed falls back to plain ASCII, whatever it says
    locale_t l = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t(nullptr));
    if (!l)
        return false;
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, l), "UTF-8") == 0;
    freelocale(l);
    return utf8;
}

Utf8Locale::Variables Utf8Locale::changes(const std::function<std::string(const char *)> &inherited,
                                          const std::function<bool(const std::string &)> &isUtf8)
{
    const std::string all = inherited("LC_ALL"), ctype = inherited("LC_CTYPE"), lang = inherited("LANG");
    const std::string &effective = !all.empty() ? all : !ctype.empty() ? ctype : lang;
    if (!effective.empty() && isUtf8(effective))
        return {};
    // the users' language where it is installed; C.UTF-8 is always there
    std::string chosen;
    for (const char *candidate : {"zh_CN.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
        if (isUtf8(candidate)) {
            chosen = candidate;
            break;
        }
    }
    if (chosen.empty())
        return {};
    if (!all.empty())
        return {{"LC_ALL", chosen}};
    if (!ctype.empty() || !lang.empty())
        return {{"LC_CTYPE", chosen}}; // the other categories stay as inherited
    return {{"LANG", chosen}};
}

void Utf8Locale::ensure()
{
    const auto inherited = [](const char *name) {
        const char *value = std::getenv(name);
        return std::string(value ? value : "");
    };
    for (const auto &[name, value] : changes(inherited, &Utf8Locale::isInstalledUtf8))
        setenv(name.c_str(), value.c_str(), 1);
}

} // namespace ovra::shell
