/*
 * Sorts a declared type into a ColumnKind by its upper-cased name. The first match wins, so the
 * exact tests for DATETEXT and LONGTEXT must precede the search for TEXT, which both contain.
 */
#include "ColumnInfo.h"

namespace ovra::db {

ColumnKind ColumnInfo::kindOf(const QString &declType)
{
    const QString t = declType.toUpper();
    if (t.isEmpty())
        return ColumnKind::Other;
    // A substring test: BIGINT is an Integer, while VARCHAR(20) falls through to Text.
    if (t.contains(QLatin1String("INT")))
        return ColumnKind::Integer;
    if (t == QLatin1String("DATETEXT"))
        return ColumnKind::DateTime;
    if (t == QLatin1String("LONGTEXT"))
        return ColumnKind::LongText;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return ColumnKind::Text;
    if (t.contains(QLatin1String("BLOB")))
        return ColumnKind::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return ColumnKind::Real;
    return ColumnKind::Other;
}

} // namespace ovra::db
