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

// "所属党派": party membership; a chosen party is kept by name as well.
class TTabParty : public TBaseTab {
    Q_OBJECT
public:
    TTabParty(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSParty;
    widgets::DBGrid *Grid;
    widgets::DBLookupComboBox *Party;
    widgets::DBTextEdit *PartyName;
    widgets::DBPopupEdit *StartMonth, *EndMonth;

    // the focus leaves the party list: its shown name goes into 党派名称
    void copyPartyName();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ovra::candidates
