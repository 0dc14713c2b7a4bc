#pragma once
#include <QtGlobal>

namespace ovra::management {

// Which candidates the statistics count, beyond "not marked deleted".
// 0 means any channel or division.
struct StatsFilter {
    enum Completeness { AnyCompleteness, OnlyComplete, OnlyIncomplete };
    qint64 channel = 0;  // 提名渠道ID
    qint64 division = 0; // 拟提名学部ID
    Completeness completeness = AnyCompleteness;
};

} // namespace ovra::management
