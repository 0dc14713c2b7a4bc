#include "DataEditor.h"

#include "FieldLink.h"

namespace ovra::widgets {

bool DataEditor::editModified() const { return fieldLink()->editModified(); }

} // namespace ovra::widgets
