#pragma once
#include <QString>

namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// The print templates stored in 打印模板.
class TemplateStore {
public:
    // Writes the bytes of the template `name` to a fresh temporary file with
    // `extension` (".dot", ".xlt") and returns its path; the empty text when
    // no row has that name. The name is bound, never pasted into the statement.
    static QString ExtractTemplate(db::RecordSet &query, const QString &name, const QString &extension);
};

} // namespace ovra::printing
