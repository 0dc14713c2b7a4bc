#pragma once
#include "EditorTabCatalog.h"

namespace ovra::candidates {

// Enters a tab into the editor from the tab's own file:
//     static const EditorTabRegistration<TTabParty> registration(40);
// The places are tens, so that a new tab fits between two without moving any.
template <class Tab> class EditorTabRegistration {
public:
    explicit EditorTabRegistration(int place)
    {
        EditorTabCatalog::enter(place, &Tab::staticMetaObject, [](QWidget *owner, const QList<db::RecordSet *> &dataSets) -> TBaseTab * {
            return new Tab(owner, dataSets);
        });
    }
};

} // namespace ovra::candidates
