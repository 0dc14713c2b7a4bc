/*
 * Declares the work-unit page, whose bound boxes are public members and whose data sources feed
 * them. The public handlers are called from signals and from the event filter, while the private
 * ones keep province and area in line with the country. All pointers are plain because the Qt
 * parent owns the objects.
 */
#pragma once
#include "TBaseTab.h"

class QLabel;

namespace ovra::widgets {
class DataSource;
class DBComboBox;
class DBLookupComboBox;
class DBTextEdit;
} // namespace ovra::widgets

namespace ovra::candidates {

class FollowingQuery;

// The candidate's work unit: its exact name, address, kind and supervising
// body, and the candidate's posts there.
class TTabCompany : public TBaseTab {
    Q_OBJECT
public:
    TTabCompany(QWidget *owner, const QList<db::RecordSet *> &dataSets);
    ~TTabCompany() override;

    void TabActived(QObject *sender) override;
    void CBAreaEnter();
    void cxDBLookupComboBox2PropertiesChange();
    void cxDBLookupComboBox5PropertiesChange();
    void cxDBTextEdit1MouseDown();
    void cxDBTextEdit9MouseDown();

    // whether each one-time hint has been shown since a work-unit tab was last built
    static bool fullNameHintShown();
    static bool otherBodyHintShown();

    widgets::DataSource *DSCompany;
    widgets::DataSource *DSCandidate;
    // Unlike the two sources above, this one has its record set from the start, namely
    // QueryMinistries.
    widgets::DataSource *DSMinistries;
    db::RecordSet *QueryMinistries;

    widgets::DBTextEdit *TEFullName;
    widgets::DBTextEdit *TEShortName;
    widgets::DBLookupComboBox *LCBCountry;
    widgets::DBLookupComboBox *LCBProvince;
    widgets::DBComboBox *CBArea;
    widgets::DBTextEdit *TEAddress;
    widgets::DBTextEdit *TEPostcode;
    widgets::DBTextEdit *TEFax;
    widgets::DBTextEdit *TEPhone;
    widgets::DBLookupComboBox *LCBCompanyType;
    // The caption is kept as a member because it is shown and hidden together with its box; the
    // same holds for LOtherBody and LHospital.
    QLabel *LEnterpriseKind;
    widgets::DBComboBox *CBEnterpriseKind;
    widgets::DBLookupComboBox *LCBIndustryType;
    widgets::DBLookupComboBox *LCBMinistriesType;
    widgets::DBLookupComboBox *LCBMinistries;
    QLabel *LOtherBody;
    widgets::DBTextEdit *TEOtherBody;
    QLabel *LHospital;
    widgets::DBComboBox *CBHospital;
    widgets::DBTextEdit *TETechPost;
    widgets::DBTextEdit *TEAdminPost;
    widgets::DBComboBox *CBCentralCadre;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Called by the record set's hook on the country column.
    void OnLCBCountryChange(db::RecordSet &set);
    void followCountry();
    db::RecordSet *company() const;
    FollowingQuery *m_ministries;
};

} // namespace ovra::candidates
