#pragma once
#include "TBasePage.h"

class QListView;

namespace ovra::shell {

// The home page: one empty list view filling it.
class TPageIndex : public TBasePage {
    Q_OBJECT
public:
    TPageIndex(QWidget *owner, int tag);

private:
    QListView *m_list;
};

} // namespace ovra::shell
