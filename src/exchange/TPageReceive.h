#pragma once
#include "ImportPlan.h"
#include "PackageImport.h"
#include "TBasePage.h"

#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::exchange {

class CandidateDifferenceDialog;
class PackageFile;

// 数据读取: opens one package and imports the chosen candidates, or imports
// every candidate of several packages at once. An opened package shows what
// the import would do with each candidate and with its committee data.
class TPageReceive : public shell::TBasePage {
    Q_OBJECT
public:
    TPageReceive(QWidget *owner, int tag);
    ~TPageReceive() override;

    void cxButtonEdit1PropertiesButtonClick();
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionImportExecute();
    // 查看差异…: the current candidate of the list against the local ones it replaces
    void ActionDifferencesExecute();

    widgets::DBGrid *grid() const { return DBGrid1; }
    db::RecordSet *list() const { return QueryCandList; }
    widgets::Action *importAction() const { return ActionImport; }
    widgets::Action *differencesAction() const { return ActionDifferences; }
    CandidateDifferenceDialog *differenceDialog() const;
    QPushButton *chooseButton() const { return btnChoose; }
    QLabel *planLabel() const { return LabelPlan; }
    // the line under the list: the candidates' totals and the committee data
    static QString planText(const ImportPlan &plan);

private:
    bool listOpen() const;
    void openPackage(const QString &path);
    void closePackage();
    QString password() const;
    void importDone(const PackageImport::Result &result);
    // the plan's entry of the list's current candidate when it replaces local ones
    const ImportPlan::Entry *currentReplacing() const;

    std::unique_ptr<PackageFile> m_package;
    ImportPlan m_plan;
    QPointer<CandidateDifferenceDialog> m_differenceDialog;
    db::RecordSet *QueryCandList = nullptr;
    widgets::DBGrid *DBGrid1;
    QLineEdit *cxButtonEdit1;
    QLabel *LabelPlan;
    QPushButton *btnChoose;
    QProgressBar *progressBar;
    widgets::Action *ActionSelectAll;
    widgets::Action *ActionSelectNone;
    widgets::Action *ActionImport;
    widgets::Action *ActionDifferences;
};

} // namespace ovra::exchange
