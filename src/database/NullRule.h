#pragma once
#include <QString>
#include <QVariant>

namespace ovra::db {

// The one rule for null. A value is null when it is meant to be: no value at
// all, a null QString/QByteArray (what a missing value gives), an invalid date
// or time. Empty text is empty text; blanks, 0 and an empty (non-null) byte
// array are values. The record set, the statement binder and the editors all
// decide through here, because Qt 6's QVariant(QString()).isNull() is false.
class NullRule {
public:
    static bool isNull(const QVariant &value);
    // What an editor writes for the text the user left in it: nothing typed
    // means no value.
    static QVariant fromEditorText(const QString &text);
};

} // namespace ovra::db
