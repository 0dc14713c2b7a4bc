/*
 * Declares the page for posts in academic bodies, with members for its source, list and two month
 * boxes.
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

// "主要兼职": posts in academic bodies.
class TTabPartTimeJob : public TBaseTab {
    Q_OBJECT
public:
    TTabPartTimeJob(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSPartTimeJob;
    widgets::DBGrid *Grid;
    // Popup boxes, as returned by the form's month call.
    widgets::DBPopupEdit *StartMonth, *EndMonth;
};

} // namespace ovra::candidates
