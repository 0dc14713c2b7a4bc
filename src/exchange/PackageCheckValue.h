#pragma once
#include <QString>

namespace ovra::db {
struct SchemaColumn;
}

namespace ovra::exchange {

// Whether one value of a package, as the engine holds it, may be written to
// a local column: integer columns take whole numbers (or a blank or digit
// text the column turns into one), texts are valid UTF-8 within the
// column's length, blobs stay within a sane size. The reason in Chinese,
// empty when it fits.
class PackageCheckValue {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };
    struct Value {
        Kind kind = Kind::Null;
        double real = 0;
        const char *bytes = nullptr; // text or blob; for a number, the engine's text of it
        qint64 size = 0;             // bytes
    };

    // the largest blob a column takes, in bytes
    static qint64 blobLimit(const QString &column);
    // a column that links rows must hold text
    static QString problem(const db::SchemaColumn &column, const Value &value, bool link = false);
    static bool validUtf8(const char *bytes, qint64 size);
};

} // namespace ovra::exchange
