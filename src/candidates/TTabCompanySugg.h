#pragma once
#include "TBaseTab.h"

class QGroupBox;
class QLabel;
class QWidget;

namespace ovra::widgets {
class DBComboBox;
class DBMemo;
class DBTextEdit;
class DataSource;
} // namespace ovra::widgets

namespace ovra::candidates {

// "单位意见": the employer's opinion with the number of attachment volumes and
// their secrecy grade; recommending departments (channel 5) also give the term.
class TTabCompanySugg : public TBaseTab {
    Q_OBJECT
public:
    TTabCompanySugg(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSExtraInfo;
    widgets::DataSource *DSCandidate;
    QWidget *SecrecyRow;                // 附件册数, 密级 and the term
    QWidget *SecrecyTerm;               // 密级时限, channel 5 only
    widgets::DBTextEdit *Volumes;       // 单位附件册数
    widgets::DBComboBox *cxDBComboBox1; // 密级
    widgets::DBTextEdit *SecrecyYears;  // 密级时限
    widgets::DBMemo *Opinion;

    void cxDBComboBox1PropertiesChange();
};

} // namespace ovra::candidates
