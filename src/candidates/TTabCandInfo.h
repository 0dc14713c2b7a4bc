/*
 * Declares the tab that edits one candidate's row and photograph through data-bound editors. The
 * handlers keep dependent columns consistent: a change higher up in the subject chain or in a
 * country empties what lies below it. The editors are public members, while the hooks that write
 * to the row stay private.
 */
#pragma once
#include "TBaseTab.h"

class QGroupBox;
class QLabel;

namespace ovra::widgets {
class DataSource;
class DBCheckComboBox;
class DBComboBox;
class DBDateEdit;
class DBImage;
class DBLookupComboBox;
class DBTextEdit;
} // namespace ovra::widgets

namespace ovra::candidates {

class FollowingQuery;

// The candidate's personal data, subjects, earlier nominations and the
// identity photograph.
class TTabCandInfo : public TBaseTab {
    Q_OBJECT
public:
    TTabCandInfo(QWidget *owner, const QList<db::RecordSet *> &dataSets);
    ~TTabCandInfo() override;

    void CBNativePlaceAreaEnter();
    void CBBornPlaceAreaEnter();
    void IPhotoDblClick();
    void LCBProfTitlePropertiesChange();

    // Editors bind to these two sources, not to record sets; the photograph alone uses
    // DSExtraInfo.
    widgets::DataSource *DSCandidate;
    widgets::DataSource *DSExtraInfo;
    // Each query lists the subjects under the parent chosen one level up, the first under the
    // department.
    db::RecordSet *QuerySubject1;
    db::RecordSet *QuerySubject2;
    db::RecordSet *QuerySubject3;

    widgets::DBComboBox *CBSex;
    widgets::DBDateEdit *DEBirthday;
    widgets::DBLookupComboBox *LCBNation;
    widgets::DBComboBox *CBIdType;
    widgets::DBTextEdit *TEIdNumber;
    widgets::DBLookupComboBox *LCBNativePlaceCountry;
    widgets::DBLookupComboBox *LCBNativePlaceProvince;
    widgets::DBComboBox *CBNativePlaceArea;
    widgets::DBLookupComboBox *LCBBornPlaceCountry;
    widgets::DBLookupComboBox *LCBBornPlaceProvince;
    widgets::DBComboBox *CBBornPlaceArea;
    widgets::DBImage *IPhoto;
    widgets::DBLookupComboBox *LCBProfTitle;
    // Shown together with TEOtherTitle, and only while the title box reads （手工填写）.
    QLabel *LOtherTitle;
    widgets::DBTextEdit *TEOtherTitle;
    widgets::DBLookupComboBox *LCBSubject1;
    widgets::DBLookupComboBox *LCBSubject2;
    widgets::DBLookupComboBox *LCBSubject3;
    widgets::DBTextEdit *TESpeciality;
    widgets::DBCheckComboBox *CCBHistoryA;
    widgets::DBCheckComboBox *CCBHistoryB;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Field hooks: each gets the set whose column has changed and may put its row into edit.
    void OnPretentDepChange(db::RecordSet &set);
    void OnSubject1Change(db::RecordSet &set);
    void OnSubject2Change(db::RecordSet &set);
    void OnNativePlaceCountryChange(db::RecordSet &set);
    void OnBornPlaceCountryChange(db::RecordSet &set);
    void followCountries();
    db::RecordSet *candidate() const;

    // Opened in this order, parent level first.
    QList<FollowingQuery *> m_subjects;
};

} // namespace ovra::candidates
