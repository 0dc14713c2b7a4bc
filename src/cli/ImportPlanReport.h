#pragma once
#include "ImportPlan.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

namespace ovra::cli {

// A dry run's plans as people read them and as objects for programs.
class ImportPlanReport {
public:
    // one file: its committee line, one line per candidate, its totals
    static QStringList lines(const exchange::ImportPlan &plan);
    // one object per file, each with its candidates
    static QJsonArray json(const QList<exchange::ImportPlan> &plans);
};

} // namespace ovra::cli
