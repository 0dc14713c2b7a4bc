/*
 * Declares the publications page, keeping pointers to its list, its choice boxes and its memos;
 * the plain text boxes are created without a member.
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

// "论文专著": publications.
class TTabPaper : public TBaseTab {
    Q_OBJECT
public:
    TTabPaper(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSPaper;
    widgets::DBGrid *Grid;
    // These three store their text in the row itself; none is a lookup by ID.
    widgets::DBComboBox *Year, *Rank, *Corresponding;
    widgets::DBMemo *Contribution, *Remarks;
};

} // namespace ovra::candidates
