#pragma once
#include <QString>

namespace ovra::widgets {

class FieldLink;

// What every data-bound editor tells its tab: whether the user changed it
// since it last showed its column, and the text it shows.
class DataEditor {
public:
    virtual ~DataEditor() = default;
    virtual FieldLink *fieldLink() const = 0;
    virtual QString displayText() const = 0;
    bool editModified() const;
};

} // namespace ovra::widgets
