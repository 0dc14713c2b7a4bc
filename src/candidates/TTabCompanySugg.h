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

// "单位意见": the employer's opinion; recommending departments (channel 5)
// also grade its secrecy.
class TTabCompanySugg : public TBaseTab {
    Q_OBJECT
public:
    TTabCompanySugg(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSExtraInfo;
    widgets::DataSource *DSCandidate;
    QWidget *SecrecyRow;
    widgets::DBComboBox *cxDBComboBox1; // 密级
    widgets::DBTextEdit *SecrecyYears;  // 密级时限
    widgets::DBMemo *Opinion;

    void cxDBComboBox1PropertiesChange();
};

} // namespace ovra::candidates
