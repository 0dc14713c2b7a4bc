#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace ovra::management {

struct StatsTable;

// A grouping as a chart: a horizontal bar per group, the number of
// candidates beside the number with complete material. A long grouping
// (the units) shows its largest groups and the rest as one bar.
class StatsChart {
public:
    static constexpr int kMaxBars = 12;
    static QChart *make(const StatsTable &table);
};

} // namespace ovra::management
