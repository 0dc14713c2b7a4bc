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

// "社会职务": posts in the people's congresses and political consultative conferences.
class TTabSocietyJob : public TBaseTab {
    Q_OBJECT
public:
    TTabSocietyJob(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSSocietyJob;
    widgets::DBGrid *Grid;
    widgets::DBPopupEdit *StartMonth, *EndMonth;
    widgets::DBComboBox *Body, *Level;
    widgets::DBLookupComboBox *Province;
};

} // namespace ovra::candidates
