#pragma once
#include <QVariant>

class QComboBox;

namespace ovra::candidates {

// The districts of a province as the items of a free-text box, followed by
// "（手工填写）" for a district the list lacks. The province key is bound,
// never written into the statement.
class DistrictList {
public:
    static constexpr int kManualId = 9999;
    static void fill(QComboBox *box, const QVariant &province);
};

} // namespace ovra::candidates
