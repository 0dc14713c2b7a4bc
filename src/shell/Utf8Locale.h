#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovra::shell {

// File names are UTF-8 bytes; a process (ours, or an office we start) that
// inherits a locale without UTF-8 (a bare login, cron, ssh) cannot name files
// in Chinese. Call ensure() first thing in main, before Qt reads the locale:
// the variables it sets are inherited by every office we start.
class Utf8Locale {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;
    // What to set so that the character type is UTF-8, given a lookup of the
    // inherited variables and a test whether a locale name is an installed
    // UTF-8 one. Empty when the inherited locale serves.
    static Variables changes(const std::function<std::string(const char *)> &inherited,
                             const std::function<bool(const std::string &)> &isUtf8);
    static bool isInstalledUtf8(const std::string &name);
    static void ensure();
};

} // namespace ovra::shell
