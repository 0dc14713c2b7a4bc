#pragma once
#include <QString>

namespace ovra::db {

// What the user is told of the exception being handled (call it inside a
// catch block): our errors' own text, the engine's with the Chinese line for
// its common failures (and a column's limit when a save names the table),
// anything else by its UTF-8 text. `file` names the database when known.
class ExceptionText {
public:
    static QString current(const QString &file = {});
};

} // namespace ovra::db
