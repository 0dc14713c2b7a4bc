#pragma once
#include "TBaseTab.h"

class QGroupBox;
class QLabel;

namespace ovra::widgets {
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DataSource;
} // namespace ovra::widgets

namespace ovra::candidates {

// The nomination opinion: the nominating academicians with their opinions
// (channel 1), or the written opinion of the recommending society or
// department (channels 2 and 5). Caption and groups follow the candidate's
// channel when the tab is made.
class TTabSugg2 : public TBaseTab {
    Q_OBJECT
public:
    TTabSugg2(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSAcadList;
    widgets::DataSource *DSExtraInfo;
    widgets::DataSource *DSCandidate;
    QGroupBox *GroupA;
    QLabel *OpinionCaption;
    widgets::DBMemo *RecommendOpinion;
    QGroupBox *GroupB;
    widgets::DBGrid *Grid;
    widgets::DBLookupComboBox *cxDBLookupComboBox2; // 院士所在学部
    widgets::DBLookupComboBox *Academician;
    widgets::DBMemo *AcadOpinion;

    void cxDBLookupComboBox2PropertiesEditValueChanged();

private:
    db::RecordSet *m_names; // every academician's name, for the grid
};

} // namespace ovra::candidates
