#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace ovra::db {

class RecordSet;

// One column of the current row of a record set, by name or index.
class Field {
public:
    Field(RecordSet *set, int column) : m_set(set), m_column(column) {}

    QString name() const;
    int index() const { return m_column; }
    QVariant value() const;
    bool isNull() const;
    QString asString() const;     // "" for null
    qlonglong asInteger() const;  // 0 for null; fails on text that is no number
    double asFloat() const;
    QByteArray asBytes() const;
    QDateTime asDateTime() const; // invalid for null

    void setValue(const QVariant &value);
    void setAsString(const QString &text); // the empty text stores null, as text fields do
    void clear();

private:
    RecordSet *m_set;
    int m_column;
};

} // namespace ovra::db
