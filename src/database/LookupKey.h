#pragma once
#include <QString>
#include <QVariant>

namespace ovra::db {

// The one rule by which a key finds its row in a list: integers compare as
// integers (a text of digits in canonical form is that integer, as the
// engine stores it in an integer column), any other text as text. A null
// key finds nothing.
class LookupKey {
public:
    // A text that is equal for two keys exactly when they match; empty (null)
    // for a null key.
    static QString of(const QVariant &key);
    static bool same(const QVariant &a, const QVariant &b);
};

} // namespace ovra::db
