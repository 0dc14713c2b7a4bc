#pragma once
#include "StatsFilter.h"
#include "StatsTable.h"
#include "TBasePage.h"

#include <QList>
#include <QVariantList>

#include <functional>
#include <memory>

class QComboBox;
class QTableWidget;
class QVBoxLayout;
QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace ovra::widgets {
class Action;
}

namespace ovra::management {

class CandidateStats;

// 统计分析: the collection by division, unit, channel, sex, age, highest
// degree and completeness, each grouping as a chart beside its table with
// the totals; filtered by channel, division and completeness; exported as
// pictures (PNG, PDF) or as a spreadsheet.
class TPageStats : public shell::TBasePage {
    Q_OBJECT
public:
    TPageStats(QWidget *owner, int tag);
    ~TPageStats() override;

    void ActionExportExecute();
    // shows the groupings again for the filters as they are chosen
    void showTables();

    StatsFilter filter() const;
    const QList<StatsTable> &tables() const { return m_tables; }
    QTableWidget *table(const QString &key) const;
    QChartView *chart(const QString &key) const;
    QComboBox *channelBox() const { return CBChannel; }
    QComboBox *divisionBox() const { return CBDivision; }
    QComboBox *completenessBox() const { return CBComplete; }
    widgets::Action *exportAction() const { return ActionExport; }

    // Writes rows of cells into a spreadsheet file through the office; the
    // start-up hands it over, as this page cannot reach the office itself.
    using SpreadsheetWriter = std::function<void(const QString &path, const QList<QVariantList> &rows)>;
    static void setSpreadsheetWriter(SpreadsheetWriter writer);
    // the tables one below the other, each with its title, header and totals
    static QList<QVariantList> spreadsheetRows(const QList<StatsTable> &tables);

private:
    struct Group {
        QString key;
        QTableWidget *grid = nullptr;
        QChartView *view = nullptr;
    };
    void fill(Group &group, const StatsTable &table);
    static void fillGrid(QTableWidget *grid, const StatsTable &table);
    void exportSpreadsheet(const QString &path);

    std::unique_ptr<CandidateStats> m_stats;
    QList<StatsTable> m_tables;
    QList<Group> m_groups;
    QComboBox *CBChannel;
    QComboBox *CBDivision;
    QComboBox *CBComplete;
    widgets::Action *ActionExport;
};

} // namespace ovra::management
