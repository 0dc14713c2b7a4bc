/*
 * Shows a list of candidate differences as a tree with one top item per local candidate, a node
 * per table below it and one line per difference below that. Column 1 holds the local side and
 * column 2 the package side. The whole tree is built in the constructor; Qt's parent ownership
 * frees the widgets and items.
 */
#include "CandidateDifferenceDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ovra::exchange {

namespace {
QString shown(const QString &value) { return value.isEmpty() ? CandidateDifference::noValueText() : value; }

// Looks the table node up by its text and creates it on first use, so fields, rows and files of
// one table end up under the same node. Tables appear in the order they are first met.
QTreeWidgetItem *tableItem(QTreeWidgetItem *parent, const QString &table)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == table)
            return parent->child(i);
    return new QTreeWidgetItem(parent, {table});
}
} // namespace

CandidateDifferenceDialog::CandidateDifferenceDialog(const QString &label, const QList<CandidateDifference> &differences, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查看差异"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("导入 %1 将替换本地数据，差异如下（本地 → 数据文件）：").arg(label), this));
    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({QStringLiteral("表 / 项目"), QStringLiteral("本地"), QStringLiteral("数据文件")});
    m_tree->setWordWrap(true);
    for (const CandidateDifference &d : differences) {
        auto *top = new QTreeWidgetItem(m_tree, {QStringLiteral("本地 ID %1").arg(d.localId)});
        // A candidate without differences keeps a single line and gets no table nodes.
        if (d.same()) {
            top->setText(1, CandidateDifference::sameText());
            continue;
        }
        for (const CandidateDifference::Field &f : d.fields) {
            auto *item = new QTreeWidgetItem(tableItem(top, f.table), {f.column, shown(f.local), shown(f.package)});
            // The tooltips give the full text of values wider than their column.
            item->setToolTip(1, shown(f.local));
            item->setToolTip(2, shown(f.package));
        }
        for (const CandidateDifference::Row &r : d.rows) {
            // The row's text goes to the side that has it: an added row fills the package column,
            // a removed one the local column, and the other stays blank.
            auto *item = new QTreeWidgetItem(tableItem(top, r.table),
                                             {r.added ? QStringLiteral("新增一行") : QStringLiteral("删除一行"),
                                              r.added ? QString() : r.text, r.added ? r.text : QString()});
            item->setToolTip(r.added ? 2 : 1, r.text);
        }
        // The list also carries files that did not change; these are left out here.
        for (const CandidateDifference::Document &doc : d.documents)
            if (doc.changed)
                new QTreeWidgetItem(tableItem(top, doc.table),
                                    {doc.column, QStringLiteral("%1 字节").arg(doc.localBytes),
                                     QStringLiteral("%1 字节（已改变）").arg(doc.packageBytes)});
    }
    // Expands only items that already exist, so it must come after the loop.
    m_tree->expandAll();
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->setColumnWidth(0, 200);
    m_tree->setColumnWidth(1, 260);
    layout->addWidget(m_tree, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it reports through rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 480);
}

} // namespace ovra::exchange
