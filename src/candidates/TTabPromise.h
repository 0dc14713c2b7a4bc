#pragma once
#include "TBaseTab.h"

class QCheckBox;

namespace ovra::widgets {
class DBMemo;
class DataSource;
} // namespace ovra::widgets

namespace ovra::candidates {

// "个人声明": posts in party and state bodies and in the army, breaches of
// scientific ethics, disciplinary sanctions. "无" in a column means no such
// case; the tick boxes are set from the row once, when the tab is made.
class TTabPromise : public TBaseTab {
    Q_OBJECT
public:
    TTabPromise(QWidget *owner, const QList<db::RecordSet *> &dataSets);

    widgets::DataSource *DSCandidate;
    // 1/2: ethics none/some, 3/4: sanctions none/some, 5: state posts, 6: army posts
    QCheckBox *cxCheckBox1, *cxCheckBox2, *cxCheckBox3, *cxCheckBox4, *cxCheckBox5, *cxCheckBox6;
    widgets::DBMemo *MemoOffice, *MemoArmy, *MemoEthics, *MemoSanction;

    void cxCheckBox1Click() { pairClicked(cxCheckBox1, cxCheckBox2, MemoEthics, true); }
    void cxCheckBox2Click() { pairClicked(cxCheckBox1, cxCheckBox2, MemoEthics, false); }
    void cxCheckBox3Click() { pairClicked(cxCheckBox3, cxCheckBox4, MemoSanction, true); }
    void cxCheckBox4Click() { pairClicked(cxCheckBox3, cxCheckBox4, MemoSanction, false); }
    void cxCheckBox5Click() { singleClicked(cxCheckBox5, MemoOffice); }
    void cxCheckBox6Click() { singleClicked(cxCheckBox6, MemoArmy); }

    static bool isReadOnly(const QCheckBox *box);

private:
    void pairClicked(QCheckBox *none, QCheckBox *some, widgets::DBMemo *memo, bool noneClicked);
    void singleClicked(QCheckBox *box, widgets::DBMemo *memo);
    static void setReadOnly(QCheckBox *box, bool readOnly);
    void setPair(QCheckBox *none, QCheckBox *some, widgets::DBMemo *memo, bool noCase);
    QString column(widgets::DBMemo *memo) const;
    bool noCase(widgets::DBMemo *memo) const;
    bool undeclared(widgets::DBMemo *memo) const;
    // writes the column; `post` ends the editing of the row
    void write(widgets::DBMemo *memo, const QString &value, bool post);
};

} // namespace ovra::candidates
