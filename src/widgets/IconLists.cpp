/*
 * Maps an index or a name to an SVG path in the embedded resources, and answers a null icon when
 * no such file exists.
 */
#include "IconLists.h"

#include <QFile>

// Stays outside the namespace, because Q_INIT_RESOURCE cannot be used inside one.
static void initWidgetResources() { Q_INIT_RESOURCE(widgets); }

namespace ovra::widgets {

static void ensureResources()
{
    static const bool done = [] {
        initWidgetResources();
        return true;
    }();
    (void)done;
}

QIcon IconLists::large(int index)
{
    ensureResources();
    const QString path = QStringLiteral(":/icons/large/%1.svg").arg(index, 2, 10, QLatin1Char('0'));
    return index >= 0 && QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon IconLists::small(const QString &name)
{
    ensureResources();
    const QString path = QStringLiteral(":/icons/small/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace ovra::widgets
