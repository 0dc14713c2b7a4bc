#pragma once
#include <QDateTime>
#include <QString>

namespace ovra::nomination {

// A barcode value: the kind digit, "@" and the local time to the
// millisecond, 19 characters ("1@20190315093005123").
struct Barcode {
    static QString make(int kind, const QDateTime &at = QDateTime::currentDateTime())
    {
        return QString::number(kind) + QLatin1Char('@') + at.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    }
};

} // namespace ovra::nomination
