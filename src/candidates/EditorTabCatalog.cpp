#include "EditorTabCatalog.h"

namespace ovra::candidates {

static std::vector<EditorTabCatalog::Factory> &list()
{
    static std::vector<EditorTabCatalog::Factory> factories;
    return factories;
}

void EditorTabCatalog::add(Factory factory) { list().push_back(std::move(factory)); }
const std::vector<EditorTabCatalog::Factory> &EditorTabCatalog::factories() { return list(); }
void EditorTabCatalog::clear()
{
    list().clear();
}

} // namespace ovra::candidates
