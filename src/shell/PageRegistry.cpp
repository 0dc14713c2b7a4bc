/*
 * Holds the page entries in one process-wide vector, in the order of registration. Lookups by ID
 * walk it from the front, and RenamePage uses the same search. Callers receive references to
 * separately allocated entries, which stay valid while further pages are added and end with
 * clear().
 */
#include "PageRegistry.h"

#include "AppError.h"

namespace ovra::shell {

namespace {
std::vector<std::unique_ptr<TPageInfo>> &entries()
{
    static std::vector<std::unique_ptr<TPageInfo>> list = [] {
        std::vector<std::unique_ptr<TPageInfo>> l;
        l.reserve(16);
        return l;
    }();
    return list;
}
} // namespace

TPageInfo &PageRegistry::RegisterPage(const QString &id, const QString &parent, const QString &name,
                                      TPageClass pageClass, int iconIndex, TPageUsages usage, int tag)
{
    auto info = std::make_unique<TPageInfo>();
    info->Parent = parent;
    info->ID = id;
    info->Name = name;
    info->IconIndex = iconIndex;
    info->PageClass = std::move(pageClass);
    info->Usage = usage;
    info->Tag = tag;
    entries().push_back(std::move(info));
    return *entries().back();
}

TPageInfo &PageRegistry::RenamePage(const QString &id, const QString &newText)
{
    TPageInfo *info = find(id);
    if (!info)
        throw AppError(QStringLiteral("未找到页面: ") + id);
    // The ID changes along with the name, so the old ID no longer finds this entry, while its
    // position still does.
    info->ID = newText;
    info->Name = newText;
    return *info;
}

// Among duplicate IDs the first registered wins; an unknown ID gives -1.
int PageRegistry::indexOf(const QString &id)
{
    for (size_t i = 0; i < entries().size(); ++i)
        if (entries()[i]->ID == id)
            return int(i);
    return -1;
}

TPageInfo *PageRegistry::find(const QString &id)
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : entries()[size_t(i)].get();
}

int PageRegistry::count() { return int(entries().size()); }
// A negative index turns into a huge size_t, so it throws std::out_of_range like one past the end.
TPageInfo &PageRegistry::at(int index) { return *entries().at(size_t(index)); }
void PageRegistry::clear() { entries().clear(); }

} // namespace ovra::shell
