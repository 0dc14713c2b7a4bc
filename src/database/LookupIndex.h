#pragma once
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace ovra::db {

class RecordSet;

// The values of one column of a list by the list's key column (the lookup
// key rule), built on first use and again after the list changes.
class LookupIndex {
public:
    LookupIndex(RecordSet *list, QString keyColumn, QString resultColumn);
    ~LookupIndex();
    LookupIndex(const LookupIndex &) = delete;
    LookupIndex &operator=(const LookupIndex &) = delete;

    QVariant value(const QVariant &key) const; // null when no row has the key
    RecordSet *list() const { return m_list; }
    void invalidate() { m_built = false; }

private:
    void build() const;

    QPointer<RecordSet> m_list;
    QString m_keyColumn;
    QString m_resultColumn;
    mutable QHash<QString, QVariant> m_values;
    mutable bool m_built = false;
    QMetaObject::Connection m_reset;
    QMetaObject::Connection m_changed;
};

} // namespace ovra::db
