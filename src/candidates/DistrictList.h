#pragma once
#include <QVariant>

class QComboBox;
class QEvent;

namespace ovra::candidates {

// The districts of a province as the items of a free-text box, followed by
// "（手工填写）" for a district the list lacks. The province key is bound,
// never written into the statement.
class DistrictList {
public:
    static constexpr int kManualId = 9999;
    static void fill(QComboBox *box, const QVariant &province);
    // Whether `event` is the box being entered. The focus that comes back from
    // its own list is not: refilling then would drop the item being chosen.
    static bool entered(const QEvent *event);
};

} // namespace ovra::candidates
