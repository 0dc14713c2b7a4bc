#include "DistrictList.h"

#include "Field.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>

#include <algorithm>

namespace ovra::candidates {

bool DistrictList::entered(const QEvent *event)
{
    return event->type() == QEvent::FocusIn &&
           static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

void DistrictList::fill(QComboBox *box, const QVariant &province)
{
    db::RecordSet query(shell::TGlobalData::instance()->connection());
    query.setSql(QStringLiteral("SELECT ID, 名称 as Name FROM 字典省市地区 WHERE 属地ID=:属地ID ORDER BY 编码"));
    // an empty province lists the rows that belong to no province (属地ID 0)
    query.setParam(QStringLiteral("属地ID"),
                   db::NullRule::isNull(province) ? qlonglong(0) : province.toLongLong());
    query.open();
    box->clear();
    for (; !query.eof(); query.next())
        box->addItem(query.field(QStringLiteral("Name")).asString(), int(query.field(QStringLiteral("ID")).asInteger()));
    box->addItem(QStringLiteral("（手工填写）"), kManualId);
    // the open list is as wide as its longest entry, even below a narrow box
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
    box->view()->setTextElideMode(Qt::ElideNone);
    box->view()->setMinimumWidth(widest + 2 * box->view()->frameWidth() + 32);
}

} // namespace ovra::candidates
