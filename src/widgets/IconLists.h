#pragma once
#include <QIcon>
#include <QString>

namespace ovra::widgets {

// The shared icon lists: large 48-pixel pictures of the navigation bar by
// index, small 16-pixel pictures of the commands by name.
class IconLists {
public:
    static QIcon large(int index); // a null icon for -1 or an unknown index
    static QIcon small(const QString &name);
    static constexpr int LargeSize = 48;
    static constexpr int SmallSize = 16;
};

} // namespace ovra::widgets
