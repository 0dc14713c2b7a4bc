/*
 * Declares the awards tab as public pointers to its source and widgets; the constructor sets them
 * all, and the class adds no other method or state of its own.
 */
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

// "科技奖项": awards.
class TTabPrize : public TBaseTab {
    Q_OBJECT
public:
    TTabPrize(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSPrize;
    widgets::DBGrid *Grid;
    widgets::DBComboBox *Year, *Kind, *Grade, *Rank;
    widgets::DBMemo *Contribution, *Remarks;
};

} // namespace ovra::candidates
