#pragma once
#include "CandidateDifferences.h"
#include "ImportPlan.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

namespace ovra::cli {

// A dry run's plans as people read them and as objects for programs.
class ImportPlanReport {
public:
    // one file: its committee line, one line per candidate, its totals
    // and under a candidate that replaces local ones what that changes
    static QStringList lines(const exchange::ImportPlan &plan, const exchange::CandidateDifferences::Result &differences = {});
    // one object per file, each with its candidates (and for each of them
    // its differences from the local candidates it replaces, from the
    // same position of `differences`)
    static QJsonArray json(const QList<exchange::ImportPlan> &plans,
                           const QList<exchange::CandidateDifferences::Result> &differences = {});
};

} // namespace ovra::cli
