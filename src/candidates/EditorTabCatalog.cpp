/*
 * Keeps tab factories and captions in two parallel lists in which one index means the same tab, so
 * add() and clear() change both together.
 */
#include "EditorTabCatalog.h"

namespace ovra::candidates {

static std::vector<EditorTabCatalog::Factory> &list()
{
    // Built on the first call, so even initialisers of other static objects can add tabs.
    static std::vector<EditorTabCatalog::Factory> factories;
    return factories;
}

static std::vector<QString> &captions()
{
    static std::vector<QString> all;
    return all;
}

void EditorTabCatalog::add(Factory factory, const QString &caption)
{
    list().push_back(std::move(factory));
    captions().push_back(caption);
}
const std::vector<EditorTabCatalog::Factory> &EditorTabCatalog::factories() { return list(); }
QString EditorTabCatalog::caption(size_t index) { return index < captions().size() ? captions()[index] : QString(); }
void EditorTabCatalog::clear()
{
    list().clear();
    captions().clear();
}

} // namespace ovra::candidates
