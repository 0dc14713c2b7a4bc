/*
 * Builds a horizontal bar chart from a StatsTable. Long tables are first folded to kMaxBars rows,
 * then the rows are fed in reverse to two bar sets and the labels, which must stay in step because
 * a bar finds its name by position. The chart takes over the series and axes; the caller owns the
 * returned chart.
 */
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
    // With 15 rows the first 11 stay and the other 4 are summed into a twelfth bar; exactly 12
    // rows stay as they are. The tail is folded by position, so the largest groups must come first
    // in the table.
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

    auto *chart = new QChart;
    chart->setTitle(table.title);
    chart->addSeries(series);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    // whole names: the figures are in the table beside
    categories->setTruncateLabels(false);
    QFont small = categories->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    categories->setLabelsFont(small);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    // whole numbers at a round step: 1, 2, 5, 10, 20, 50, …
    int step = 1;
    // Takes the first step of which five reach the highest count: for 12 it passes 1 and 2 and
    // stops at 5, for 30 it stops at 10.
    for (int base = 1; step * 5 < most; base *= 10)
        for (int m : {1, 2, 5})
            if (step * 5 < most)
                step = base * m;
    auto *values = new QValueAxis;
    // Ends one step above the last full one, so 12 gives 0 to 15, and an empty table still gets a
    // valid range of 0 to 1.
    values->setRange(0, (most / step + 1) * step);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(step);
    values->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace ovra::management
