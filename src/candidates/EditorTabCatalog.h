#pragma once
#include <QList>

#include <functional>
#include <vector>

class QWidget;

namespace ovra::db {
class RecordSet;
}

namespace ovra::candidates {

class TBaseTab;

// The tabs of the candidate editor, in their order. Each tab class enters
// itself here when it is built; the editor creates one of each.
class EditorTabCatalog {
public:
    using Factory = std::function<TBaseTab *(QWidget *owner, const QList<db::RecordSet *> &dataSets)>;
    // a tab names itself (TBaseTab::TabCaption), list tabs after their table
    static void add(Factory factory);
    static const std::vector<Factory> &factories();
    static void clear();
};

} // namespace ovra::candidates
