#pragma once
#include "TBaseTab.h"

namespace ovra::widgets {
class DBLookupComboBox;
class DBComboBox;
class DBTextEdit;
class DBPopupEdit;
class DBGrid;
class DataSource;
} // namespace ovra::widgets

namespace ovra::candidates {

// "主要学历": the first and highest degrees on the candidate row, and the
// education rows.
class TTabSchoolRecord : public TBaseTab {
    Q_OBJECT
public:
    TTabSchoolRecord(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSSchoolRecord;
    widgets::DataSource *DSCandidate;
    widgets::DBLookupComboBox *FirstLevel, *FirstDegree, *HighestLevel, *HighestDegree, *Level, *Degree;
    widgets::DBTextEdit *FirstLevelOther, *FirstDegreeOther, *HighestLevelOther, *HighestDegreeOther, *LevelOther,
        *DegreeOther;
    widgets::DBComboBox *PostDoc;
    widgets::DBPopupEdit *StartMonth, *EndMonth;
    widgets::DBGrid *Grid;
};

} // namespace ovra::candidates
