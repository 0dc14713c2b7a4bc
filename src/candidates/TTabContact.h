#pragma once
#include "TBaseTab.h"

namespace ovra::widgets {
class DataSource;
class DBTextEdit;
} // namespace ovra::widgets

namespace ovra::candidates {

// The candidate's own, family and other contact's telephone and addresses.
class TTabContact : public TBaseTab {
    Q_OBJECT
public:
    TTabContact(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSContact;
    widgets::DBTextEdit *field(const QString &column) const; // the box of a column
};

} // namespace ovra::candidates
