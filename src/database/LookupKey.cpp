/*
 * Turns a key into text whose first character tells its kind, so that values of different kinds
 * cannot collide. The number 5, 5.0 and the text "5" all become "#5", while the text "05" becomes
 * "'05".
 */
#include "LookupKey.h"

#include "NullRule.h"

#include <QByteArray>
#include <cmath>

namespace ovra::db {

namespace {
QString integer(qlonglong n) { return QLatin1Char('#') + QString::number(n); }
} // namespace

QString LookupKey::of(const QVariant &key)
{
    if (NullRule::isNull(key))
        return {};
    switch (key.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULongLong:
        return integer(key.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = key.toDouble();
        // The bound keeps the cast within the range of qlonglong; 2.5 fails the first test and
        // becomes "~2.5".
        if (std::trunc(d) == d && std::abs(d) < 9.0e18)
            return integer(qlonglong(d));
        return QLatin1Char('~') + QString::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return QLatin1Char('b') + QString::fromLatin1(key.toByteArray().toHex());
    default: {
        const QString text = key.toString();
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // The round trip admits only canonical digits: "007" parses as 7, which prints
        // differently, so it stays text.
        if (ok && QString::number(n) == text)
            return integer(n);
        return QLatin1Char('\'') + text;
    }
    }
}

bool LookupKey::same(const QVariant &a, const QVariant &b)
{
    const QString x = of(a);
    // Without the null test two null keys would match each other.
    return !x.isNull() && x == of(b);
}

} // namespace ovra::db
