/*
 * Reads and writes one cell by passing the stored column number to the record set, so a Field
 * keeps no copy of the value and each call sees what the set holds at that moment. The typed
 * readers fetch the value once, let NullRule decide whether it is null and then convert it. Text
 * that is no number raises DbError, while text that is no date gives an invalid one.
 */
#include "Field.h"

#include "DbError.h"
#include "NullRule.h"
#include "RecordSet.h"

namespace ovra::db {

QString Field::name() const { return m_set->column(m_column).name; }
QVariant Field::value() const { return m_set->value(m_column); }
bool Field::isNull() const { return NullRule::isNull(value()); }

QString Field::asString() const
{
    const QVariant v = value();
    if (NullRule::isNull(v))
        return {};
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as 0.3.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qlonglong Field::asInteger() const
{
    const QVariant v = value();
    if (NullRule::isNull(v))
        return 0;
    bool ok = false;
    // Text is trimmed before parsing, so " 12 " gives 12.
    const qlonglong n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
    // EngineErrorText recognises this failure by the ending of the text and takes the value from
    // between the quotes, so the wording must change in both places.
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return n;
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (NullRule::isNull(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (NullRule::isNull(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString text = v.toString();
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return t;
}

void Field::setValue(const QVariant &value) { m_set->setValue(m_column, value); }

void Field::setAsString(const QString &text) { m_set->setValue(m_column, NullRule::fromEditorText(text)); }

void Field::clear() { m_set->setValue(m_column, QVariant()); }

} // namespace ovra::db
