#include "StatsChart.h"

#include "StatsTable.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace ovra::management {

QChart *StatsChart::make(const StatsTable &table)
{
    QList<StatsTable::Row> rows = table.rows;
    if (rows.size() > kMaxBars) {
        StatsTable::Row rest{QStringLiteral("其余%1组").arg(rows.size() - (kMaxBars - 1)), 0, 0};
        for (qsizetype i = kMaxBars - 1; i < rows.size(); ++i) {
            rest.count += rows[i].count;
            rest.complete += rows[i].complete;
        }
        rows.resize(kMaxBars - 1);
        rows.append(rest);
    }
    auto *count = new QBarSet(QStringLiteral("人数"));
    auto *complete = new QBarSet(QStringLiteral("材料齐全"));
    QStringList labels;
    int most = 0;
    // the first group on top: a horizontal series draws from the bottom
    for (auto r = rows.crbegin(); r != rows.crend(); ++r) {
        *count << r->count;
        *complete << r->complete;
        labels << r->label;
        most = std::max(most, r->count);
    }
    auto *series = new QHorizontalBarSeries;
    series->append(count);
    series->append(complete);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);

    auto *chart = new QChart;
    chart->setTitle(table.title);
    chart->addSeries(series);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    values->setRange(0, std::max(1, most + most / 8 + 1));
    values->setLabelFormat(QStringLiteral("%d"));
    values->setTickCount(std::min(6, std::max(2, most + 1)));
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace ovra::management
