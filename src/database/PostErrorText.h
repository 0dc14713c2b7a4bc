#pragma once
#include <QString>

namespace ovra::db {

// A record set's refusal of a row in the user's words: "Field 'x' must have
// a value" reads "请检查字段 'x' 是否填写完整". The pages that post rows share it.
class PostErrorText {
public:
    static QString userWords(QString message);
};

} // namespace ovra::db
