/*
 * Keeps two stores: a map of registered tabs keyed by place, filled by enter(), and the working
 * list that factories() hands out. useEnteredTabs() replaces the list with the map's tabs in
 * ascending place, so a tab entered later stays out until it runs again; add() and clear() touch
 * the list alone.
 */
#include "EditorTabCatalog.h"

#include <QMetaObject>
#include <QtGlobal>

#include <map>

namespace ovra::candidates {

namespace {
struct Entered {
    const QMetaObject *tabClass;
    EditorTabCatalog::Factory factory;
};
// made on first use: the tabs enter while static objects are built, in no set order
std::map<int, Entered> &entered()
{
    static std::map<int, Entered> tabs;
    return tabs;
}
std::vector<EditorTabCatalog::Factory> &list()
{
    static std::vector<EditorTabCatalog::Factory> factories;
    return factories;
}
} // namespace

void EditorTabCatalog::enter(int place, const QMetaObject *tabClass, Factory factory)
{
    // emplace leaves an occupied place as it is and returns the entry already there, so the
    // message can name both classes.
    const auto [at, added] = entered().emplace(place, Entered{tabClass, std::move(factory)});
    if (!added)
        qFatal("editor tabs %s and %s both at place %d", at->second.tabClass->className(), tabClass->className(), place);
}

void EditorTabCatalog::useEnteredTabs()
{
    list().clear();
    for (const auto &[place, tab] : entered())
        list().push_back(tab.factory);
}

void EditorTabCatalog::add(Factory factory) { list().push_back(std::move(factory)); }
const std::vector<EditorTabCatalog::Factory> &EditorTabCatalog::factories() { return list(); }
void EditorTabCatalog::clear()
{
    list().clear();
}

} // namespace ovra::candidates
