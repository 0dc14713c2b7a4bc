#pragma once
#include <QString>

namespace ovra::nomination {

// The nominating channels the program tells apart (字典提名渠道.ID, kept in
// the setting 遴选部门类别ID and in 候选人.提名渠道ID). Any other channel is
// treated as the science association's.
struct NominatingChannel {
    static constexpr int Academicians = 1;       // nomination by academicians
    static constexpr int ScienceAssociation = 2; // 中国科协
    static constexpr int SpecialGroup = 5;       // the special nominating group

    // the setting's text for a channel
    static QString text(int channel) { return QString::number(channel); }
};

} // namespace ovra::nomination
