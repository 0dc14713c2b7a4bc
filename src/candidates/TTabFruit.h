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

// "重要成果": results of engineering design, construction, operation and management.
class TTabFruit : public TBaseTab {
    Q_OBJECT
public:
    TTabFruit(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSFruit;
    widgets::DBGrid *Grid;
    widgets::DBMemo *Summary, *Contribution;
};

} // namespace ovra::candidates
