#pragma once

namespace ovra::app {

// Enters every page that exists into the registry, groups first, in the
// order of the navigation bar.
class PageCatalog {
public:
    static void registerAll();
    // the tabs of the candidate editor, in their order (each tab's file gives its place)
    static void registerEditorTabs();
};

} // namespace ovra::app
