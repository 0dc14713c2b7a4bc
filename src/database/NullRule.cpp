/*
 * Decides null by looking inside the variant, since a valid variant can still hold a null string
 * or an invalid date.
 */
#include "NullRule.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace ovra::db {

bool NullRule::isNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

// Stricter than isNull(): empty text counts as a value there, but from an editor it becomes null.
QVariant NullRule::fromEditorText(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace ovra::db
