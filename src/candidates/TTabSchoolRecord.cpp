/*
 * Builds the editor page for a candidate's schooling in one constructor run: the upper group edits
 * single fields of the candidate row, the lower group lists the education rows with the controls
 * for one of them. Two RecordTabForm helpers create the controls on two data sources, and the
 * lookups draw their choices from the shared queries of TGlobalData. The controls are made first,
 * then bindDataSets attaches the records, and only then are the list shown and the manual-entry
 * boxes tied to their lookups.
 */
#include "TTabSchoolRecord.h"

#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBPopupEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "RecordTabForm.h"
#include "TGlobalData.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ovra::candidates {

static const EditorTabRegistration<TTabSchoolRecord> registration(50);

using widgets::GridColumn;

TTabSchoolRecord::TTabSchoolRecord(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    shell::TGlobalData *data = shell::TGlobalData::instance();
    const QString manual = QStringLiteral("请填写：");
    DSSchoolRecord = new widgets::DataSource(nullptr, this);
    DSSchoolRecord->setObjectName(QStringLiteral("DSSchoolRecord"));
    DSCandidate = new widgets::DataSource(nullptr, this);
    DSCandidate->setObjectName(QStringLiteral("DSCandidate"));

    auto *upper = new QGroupBox(QStringLiteral("学历学位信息"), this);
    RecordTabForm head(this, upper, DSCandidate);
    // Four caption-and-field pairs fill a row, so the order of the calls below is the layout:
    // first level, its free text, first degree, its free text, then the same four for the highest,
    // and the postdoctoral question on the third row.
    head.setPairsPerRow(4);
    auto level = [&](const QString &caption, const QString &field) {
        return head.lookup(caption, field, data->QuerySchoolLevel, QStringLiteral("名称"));
    };
    auto degree = [&](const QString &caption, const QString &field) {
        return head.lookup(caption, field, data->QueryDegree, QStringLiteral("名称"));
    };
    FirstLevel = level(QStringLiteral("第一学历"), QStringLiteral("第一学历ID"));
    FirstLevelOther = head.text(manual, QStringLiteral("第一学历其他"));
    FirstDegree = degree(QStringLiteral("第一学位"), QStringLiteral("第一学位ID"));
    FirstDegreeOther = head.text(manual, QStringLiteral("第一学位其他"));
    HighestLevel = level(QStringLiteral("最高学历"), QStringLiteral("最高学历ID"));
    HighestLevelOther = head.text(manual, QStringLiteral("最高学历其他"));
    HighestDegree = degree(QStringLiteral("最高学位"), QStringLiteral("最高学位ID"));
    HighestDegreeOther = head.text(manual, QStringLiteral("最高学位其他"));
    PostDoc = head.list(QStringLiteral("是否有博士后经历"), QStringLiteral("是否有博士后经历"),
                        {QStringLiteral("是"), QStringLiteral("否")}, false);
    head.note(QStringLiteral("第一学历/学位指参加工作前获得的最高学历/学位。"));

    auto *lower = new QGroupBox(QStringLiteral("主要学历（从大专或大学填起，六项以内）"), this);
    // the heading bold as on the other list tabs, its contents not
    lower->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox * { font-weight: normal; }"));
    RecordTabForm rows(this, lower, DSSchoolRecord);
    // A plain column names its field first and may give a different heading last: the field 学校 is
    // headed 院校. The text box further down takes the same two names the other way round, caption
    // before field.
    Grid = rows.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("开始年月")), GridColumn::plain(QStringLiteral("结束年月")),
                         GridColumn::plain(QStringLiteral("学校"), RecordTabForm::chars(200), QStringLiteral("院校")),
                         GridColumn::plain(QStringLiteral("专业"), RecordTabForm::chars(100))});
    // The star is part of the caption only; the second argument is the field name and must stay
    // without it.
    StartMonth = rows.month(QStringLiteral("开始年月*"), QStringLiteral("开始年月"), false);
    EndMonth = rows.month(QStringLiteral("结束年月*"), QStringLiteral("结束年月"), false);
    rows.lookup(QStringLiteral("国家*"), QStringLiteral("国家ID"), data->QueryCountry, QStringLiteral("名称"));
    rows.text(QStringLiteral("院校"), QStringLiteral("学校"));
    rows.text(QStringLiteral("专业"), QStringLiteral("专业"));
    rows.breakRow();
    Level = rows.lookup(QStringLiteral("学历"), QStringLiteral("学历ID"), data->QuerySchoolLevel, QStringLiteral("名称"));
    LevelOther = rows.text(manual, QStringLiteral("学历其他"));
    rows.breakRow();
    Degree = rows.lookup(QStringLiteral("学位"), QStringLiteral("学位ID"), data->QueryDegree, QStringLiteral("名称"));
    DegreeOther = rows.text(manual, QStringLiteral("学位其他"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(upper);
    layout->addWidget(lower, 1);

    bindDataSets(dataSets);
    rows.bound();
    showList(DSSchoolRecord);
    // Each lookup is matched with the free-text box that completes it. A new pair of this kind has
    // to be entered here as well, or its box is not tied to its list.
    const std::pair<widgets::DBLookupComboBox *, widgets::DBTextEdit *> pairs[] = {
        {FirstLevel, FirstLevelOther},     {FirstDegree, FirstDegreeOther}, {HighestLevel, HighestLevelOther},
        {HighestDegree, HighestDegreeOther}, {Level, LevelOther},         {Degree, DegreeOther}};
    for (const auto &[list, other] : pairs)
        RecordTabForm::showWhileManual(list, other);
}

} // namespace ovra::candidates
