/*
 * Lists the candidates not marked deleted, together with the number of items each one still lacks.
 * open() fills two things side by side, the rows in QueryCandList and the counts in m_missing, and
 * the 材料 column and the filter join them by candidate ID. Adding and editing lead to other pages
 * through TFormMain::NewPage, while deleting and wiping change the data here and then call
 * reload(). Whether editing and deleting are possible depends on the keyboard focus, so the
 * handlers that change data put it back on the grid.
 */
#include "TPageCandList.h"

#include "Action.h"
#include "ActionButton.h"
#include "CandidateWipe.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "GridSearchBox.h"
#include "IconLists.h"
#include "RecordSet.h"
#include "TFormMain.h"
#include "TGlobalData.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <future>

namespace ovra::candidates {

using shell::TGlobalData;
using widgets::Dialogs;
using widgets::GridColumn;

TPageCandList::TPageCandList(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCandList = new db::RecordSet(data->connection(), this);
    // the statement's rows with the columns the page has, in its order; only
    // those shown and looked up are read with the list, the others when used
    QueryCandList->setSql(QStringLiteral("SELECT 姓名,性别,出生日期,证件类型,证件号码,拟提名学部ID,ID,是否删除,增选年度,提名渠道ID,"
                                         "提名单位名称,提名单位负责人,提名单位材料审查负责人\nFROM 候选人\nWHERE 是否删除='否'"));
    QueryCandList->setUpdateTable(QStringLiteral("候选人"));
    QueryCandList->setEagerColumns({QStringLiteral("ID"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                    QStringLiteral("出生日期"), QStringLiteral("证件类型"), QStringLiteral("证件号码"),
                                    QStringLiteral("拟提名学部ID")});

    auto *box = new QGroupBox(QStringLiteral("候选人列表"), this);
    auto *boxLayout = new QVBoxLayout(box);
    cbIncompleteOnly = new QCheckBox(QStringLiteral("只看未完成的候选人"), box);
    boxLayout->addWidget(cbIncompleteOnly);
    DBGrid1 = new widgets::DBGrid(box);
    auto *search = new widgets::GridSearchBox(DBGrid1, box);
    boxLayout->addWidget(search);
    boxLayout->addWidget(DBGrid1);

    ActionAdd = new widgets::Action(QStringLiteral("新增"), QStringLiteral("add"), this,
                                    [this] { ActionAddExecute(); });
    ActionEdit = new widgets::Action(QStringLiteral("编辑"), QStringLiteral("edit"), this,
                                     [this] { ActionEditExecute(); },
                                     [this] { return ActionEditUpdate(); });
    ActionDelete = new widgets::Action(QStringLiteral("删除"), QStringLiteral("delete"), this,
                                       [this] { ActionDeleteExecute(); },
                                       [this] { return ActionEditUpdate(); });

    // A plain button and not an action, so its click handler below has to route exceptions through
    // ErrorReporter itself.
    cxButtonClear = new QPushButton(widgets::IconLists::small(QStringLiteral("clear")), QStringLiteral("清空数据"), this);
    btnAdd = new widgets::ActionButton(ActionAdd, this);
    btnEdit = new widgets::ActionButton(ActionEdit, this);
    btnDelete = new widgets::ActionButton(ActionDelete, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cxButtonClear);
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);

    connect(cxButtonClear, &QPushButton::clicked, this,
            [this] { widgets::ErrorReporter::run([this] { cxButtonClearClick(); }, this); });
    connect(DBGrid1, &widgets::DBGrid::gridDoubleClicked, this,
            [this] { widgets::ErrorReporter::run([this] { DBGrid1DblClick(); }, this); });
    connect(DBGrid1, &widgets::DBGrid::rowActivated, this, [this] {
        // Evaluated at this moment, so that the decision rests on the present row and focus and
        // not on an earlier state.
        ActionEdit->evaluate();
        if (ActionEdit->isEnabled())
            ActionEdit->execute();
    });
    // Tab from the grid reaches 编辑 and 删除 while they still act on its row:
    // the focus on any other control turns them off
    setTabOrder(cbIncompleteOnly, search);
    setTabOrder(search, DBGrid1);
    setTabOrder(DBGrid1, btnEdit);
    setTabOrder(btnEdit, btnDelete);
    setTabOrder(btnDelete, btnAdd);
    setTabOrder(btnAdd, cxButtonClear);

    // An ID without an entry yields 0 from QHash::value and counts as complete, so it is hidden
    // while the filter is on. The lambda reads m_missing at each call and need not be set again
    // after a reload.
    QueryCandList->setFilter([this](const db::RecordSet::RowView &row) {
        return m_missing.value(row.value(QStringLiteral("ID")).toLongLong()) > 0;
    });
    connect(cbIncompleteOnly, &QCheckBox::toggled, this, [this](bool on) {
        widgets::ErrorReporter::run([&] { QueryCandList->setFiltered(on); }, this);
    });

    open();
    // The 材料 column takes its value from the ID, not from a column of the table: materialsText
    // looks the ID up in m_missing. It therefore needs ID among the eager columns above.
    DBGrid1->setSource(QueryCandList,
                       // 材料 beside the name, where it is seen without scrolling, as narrow as its texts
                       {GridColumn::plain(QStringLiteral("姓名"), 10),
                        GridColumn::text(QStringLiteral("材料"), QStringLiteral("ID"),
                                         [this](const QVariant &id) { return materialsText(id.toLongLong()); }),
                        GridColumn::plain(QStringLiteral("性别")),
                        GridColumn::plain(QStringLiteral("出生日期"), 10), GridColumn::plain(QStringLiteral("证件类型")),
                        GridColumn::plain(QStringLiteral("证件号码"), 18),
                        GridColumn::lookup(QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
                                           data->QueryValidDepartment, QStringLiteral("ID"), QStringLiteral("名称"), 28)});
    // The focus cannot be in the grid yet, so both actions start disabled.
    ActionEdit->evaluate();
    ActionDelete->evaluate();
}

void TPageCandList::open()
{
    // The rules read every listed candidate at once, a few statements whatever
    // the count, on a connection of their own while the rows are read here:
    // both see the same committed database when this one has nothing pending.
    TGlobalData *data = TGlobalData::instance();
    // Inside a transaction a second connection would not see the uncommitted changes. The null
    // pointer then selects the path on the main connection, as it does when there is no reading
    // connection.
    db::Connection *reader = data->connection().inTransaction() ? nullptr : data->readingConnection();
    if (!reader) {
        // One connection serves both steps here, so they run one after the other: first the
        // counts, then the rows.
        m_missing = nomination::CompletenessRules::failingCounts(data->connection(),
                                                                 nomination::CandidateSelection::notDeleted());
        QueryCandList->open();
        return;
    }
    // launch::async forces a thread of its own; the default policy could put the work off until
    // get(). The lambda captures just the reader and touches no member of the page, so m_missing
    // is written by this thread alone.
    auto counts = std::async(std::launch::async, [reader] {
        return nomination::CompletenessRules::failingCounts(*reader, nomination::CandidateSelection::notDeleted());
    });
    QueryCandList->open(); // a failure waits for the counts as the future goes
    // Waits for the thread; an exception thrown while counting comes out here, in the caller's
    // thread.
    m_missing = counts.get();
}

void TPageCandList::reload()
{
    // Closed first so that open() runs the query again. The grid's source, its columns and the
    // filter were set once in the constructor and stay.
    QueryCandList->close();
    open();
}

QString TPageCandList::materialsText(qint64 id) const
{
    // An ID missing from the hash gives 0. So 0 reads 完整 and 3 reads 缺3项.
    const int missing = m_missing.value(id);
    return missing == 0 ? QStringLiteral("完整") : QStringLiteral("缺%1项").arg(missing);
}

QPushButton *TPageCandList::addButton() const { return btnAdd; }
QPushButton *TPageCandList::editButton() const { return btnEdit; }

int TPageCandList::selectedId() const
{
    // 0 stands for no row, since an empty set has no current row to read the ID from.
    return QueryCandList->isEmpty() ? 0 : int(QueryCandList->field(QStringLiteral("ID")).asInteger());
}

// Allowed only while a current row is shown and the focus is in the grid or on one of the two
// buttons. The buttons must count: clicking or tabbing to one takes the focus from the grid, and
// the action would otherwise switch off before it ran.
bool TPageCandList::ActionEditUpdate() const
{
    if (!DBGrid1->currentRowShown())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus) || focus == btnEdit || focus == btnDelete);
}

void TPageCandList::ActionAddExecute() { shell::TFormMain::instance()->NewPage(QStringLiteral("新增候选人"), 0, false); }

void TPageCandList::ActionEditExecute()
{
    shell::TFormMain::instance()->NewPage(QStringLiteral("编辑候选人"), selectedId(), false);
}

void TPageCandList::DBGrid1DblClick()
{
    // With rows in the list, a double click opens the editor only if the current row is in view.
    // The focus test of ActionEditUpdate is not applied here.
    if (DBGrid1->currentRowShown() || QueryCandList->isEmpty())
        ActionEditExecute();
}

void TPageCandList::ActionDeleteExecute()
{
    if (Dialogs::confirm(QStringLiteral("是否确认删除此候选人？"), this)) {
        QueryCandList->edit();
        // The row stays in the table; it is only marked. The list's WHERE clause asks for 否, so
        // the reload below leaves it out.
        QueryCandList->field(QStringLiteral("是否删除")).setValue(QStringLiteral("是"));
        try {
            QueryCandList->post();
        } catch (...) {
            // Takes the row out of its edit state with the old value back, so the list does not go
            // on with a half-made deletion. The exception is then passed on to be reported by the
            // caller.
            QueryCandList->cancel();
            DBGrid1->setFocus();
            throw;
        }
        reload();
    }
    // Reached after a refusal as well as after a deletion. Without the focus on the grid, editing
    // and deleting would stay disabled until the user clicked there.
    DBGrid1->setFocus();
}

void TPageCandList::cxButtonClearClick()
{
    if (Dialogs::confirm(QStringLiteral("是否确认清空所有候选人数据？"), this)) {
        try {
            // the state before the wipe stays as a dated backup
            CandidateWipe::run(TGlobalData::instance()->connection());
        } catch (...) {
            // The focus is set before the exception leaves, as the line at the end is skipped
            // then; ErrorReporter::run around the click handler receives it.
            DBGrid1->setFocus();
            throw;
        }
        // Reads rows and counts anew, since both still describe the candidates from before the
        // wipe.
        reload();
    }
    DBGrid1->setFocus();
}

} // namespace ovra::candidates
