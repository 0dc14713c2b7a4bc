#pragma once
#include "TBaseTab.h"

namespace ovra::widgets {
class DBComboBox;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DBPopupEdit;
class DBTextEdit;
class DataSource;
} // namespace ovra::widgets

namespace ovra::candidates {

// "发明专利": patents, with a year list of its own.
class TTabPatent : public TBaseTab {
    Q_OBJECT
public:
    TTabPatent(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSPatent;
    widgets::DBGrid *Grid;
    widgets::DBComboBox *Year, *Kind, *Rank;
    widgets::DBMemo *Contribution, *Remarks;
};

} // namespace ovra::candidates
