#pragma once
#include <QList>

#include <functional>
#include <vector>

class QWidget;
struct QMetaObject;

namespace ovra::db {
class RecordSet;
}

namespace ovra::candidates {

class TBaseTab;

// The tabs of the candidate editor, in their order; the editor creates one of
// each. Every tab's own file enters it at its place (EditorTabRegistration);
// useEnteredTabs() makes those the editor's, a test may put its own instead.
class EditorTabCatalog {
public:
    using Factory = std::function<TBaseTab *(QWidget *owner, const QList<db::RecordSet *> &dataSets)>;
    // from a tab's file, before main(); a place taken twice stops the program
    static void enter(int place, const QMetaObject *tabClass, Factory factory);
    // the entered tabs by place, in the editor from now on
    static void useEnteredTabs();
    // a tab names itself (TBaseTab::TabCaption), list tabs after their table
    static void add(Factory factory);
    static const std::vector<Factory> &factories();
    static void clear();
};

} // namespace ovra::candidates
