/*
 * Declares the career page; its members point to the controls that the constructor obtains from
 * the form helper, while plain text boxes needing no later access have no member.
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

// "主要经历": the career rows.
class TTabExperience : public TBaseTab {
    Q_OBJECT
public:
    TTabExperience(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSExperience;
    widgets::DBGrid *Grid;
    widgets::DBPopupEdit *StartMonth, *EndMonth;
    widgets::DBLookupComboBox *Title;
    // Free text for a title that the lookup does not offer.
    widgets::DBTextEdit *TitleOther;
};

} // namespace ovra::candidates
