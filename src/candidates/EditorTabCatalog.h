#pragma once
#include <QList>
#include <QString>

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
    // the caption lets a tour of the pages fill the places still empty
    static void add(Factory factory, const QString &caption = QString());
    static const std::vector<Factory> &factories();
    static QString caption(size_t index);
    static void clear();
};

} // namespace ovra::candidates
