/*
 * Fills the page edge to edge with a list view that is given no model here.
 */
#include "TPageIndex.h"

#include <QListView>
#include <QVBoxLayout>

namespace ovra::shell {

TPageIndex::TPageIndex(QWidget *owner, int tag) : TBasePage(owner, tag), m_list(new QListView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

} // namespace ovra::shell
