/*
 * Lists what the rules find on one candidate's stored rows and turns a chosen line into a signal
 * naming the value. fill() rebuilds the list from the completeness rules first and the
 * plausibility hints after them. A finding carries its table, column and row as item data, a note
 * carries none, and that difference decides which lines emit fieldChosen and which ones entries()
 * returns.
 */
#include "CandidateCheckList.h"

#include "CompletenessRules.h"
#include "PlausibilityHints.h"

namespace ovra::candidates {

namespace {
// Counted from Qt::UserRole, so they stay clear of the roles Qt uses itself.
enum Role { TableRole = Qt::UserRole, ColumnRole, RowRole };
} // namespace

CandidateCheckList::CandidateCheckList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (!item->data(TableRole).isNull())
            emit fieldChosen(item->data(TableRole).toString(), item->data(ColumnRole).toString(),
                             item->data(RowRole).toLongLong());
    });
    // one click is enough to go to the value
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { emit itemActivated(item); });
}

void CandidateCheckList::addEntry(const QString &text, const QString &table, const QString &column, qint64 row)
{
    auto *item = new QListWidgetItem(text, this);
    item->setData(TableRole, table);
    item->setData(ColumnRole, column);
    item->setData(RowRole, row);
}

// Leaves TableRole null, which keeps the line out of entries() and makes a click on it do nothing.
void CandidateCheckList::addNote(const QString &text)
{
    auto *item = new QListWidgetItem(text, this);
    // Enabled but not selectable: the text is not greyed, yet the selection cannot rest on it.
    item->setFlags(Qt::ItemIsEnabled);
}

void CandidateCheckList::fill(db::Connection &connection, qint64 candidate, bool unsavedChanges)
{
    clear();
    const auto selection = nomination::CandidateSelection::of({candidate});
    const nomination::CandidateCompleteness found =
        nomination::CompletenessRules::evaluate(connection, selection).value(candidate);
    const QList<nomination::PlausibilityHint> hints = nomination::PlausibilityHints::evaluate(connection, selection);
    if (unsavedChanges)
        addNote(QStringLiteral("以下按已保存的数据检查，尚未保存的修改不在其中。"));
    // A record can be complete while missing still has entries: those with makesFail false do not
    // count against it, and the second wording announces them.
    if (found.complete())
        addNote(found.missing.isEmpty() ? QStringLiteral("材料完整。") : QStringLiteral("材料完整（以下一项不影响完整性）。"));
    else
        addNote(QStringLiteral("材料缺%1项：").arg(found.failingCount()));
    for (const nomination::MissingItem &m : found.missing)
        addEntry(QStringLiteral("缺 %1：%2%3")
                     .arg(nomination::CompletenessRules::groupName(m.group),
                          nomination::CompletenessRules::displayName(m.column),
                          m.makesFail ? QString() : QStringLiteral("（不影响完整性）")),
                 m.table, m.column, m.row);
    for (const nomination::PlausibilityHint &h : hints)
        addEntry(QStringLiteral("提示：") + h.text, h.table, h.column, h.row);
}

QStringList CandidateCheckList::entries() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (!item(i)->data(TableRole).isNull())
            out << item(i)->text();
    return out;
}

} // namespace ovra::candidates
