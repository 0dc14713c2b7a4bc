#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// The print templates stored in 打印模板.
class TemplateStore {
public:
    // The stored bytes of the template `name`; none when no row has that
    // name. The name is bound, never pasted into the statement.
    static std::optional<QByteArray> TemplateBytes(db::RecordSet &query, const QString &name);
    // Writes the bytes of the template `name` to a fresh temporary file with
    // `extension` (".dot", ".xlt") and returns its path; the empty text when
    // no row has that name.
    static QString ExtractTemplate(db::RecordSet &query, const QString &name, const QString &extension);
};

} // namespace ovra::printing
