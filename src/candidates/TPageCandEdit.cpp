/*
 * Shows one candidate's record in a top bar and a set of tabs, and saves, cancels and checks it as
 * a whole. CandidateRecord owns the record sets; the top bar and the tabs made by EditorTabCatalog
 * are bound to them, so an edit flows from editor to record set and is saved through m_record.
 * Unsaved state is gathered from the record, the top bar and the tabs in ActionSaveUpdate, on
 * which saving, cancelling, checking and closing all rely. Failed saves and chosen check lines
 * lead back to the place concerned through showFailure and showField.
 */
#include "TPageCandEdit.h"

#include "Action.h"
#include "ActionBar.h"
#include "BlankRemoval.h"
#include "CandidateCheckList.h"
#include "CandidateRecord.h"
#include "CandidateTables.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBTextEdit.h"
#include "DataEditor.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "ErrorReporter.h"
#include "FieldLink.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "SaveError.h"
#include "TBaseTab.h"
#include "TGlobalData.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra::candidates {

using shell::TGlobalData;
using widgets::Dialogs;

TPageCandEdit::TPageCandEdit(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    // The record must exist before anything else here: the top bar, the tabs and the actions all
    // use its record sets. It is given the candidate's ID as the tag and this page as the one to
    // put its questions to.
    m_record = new CandidateRecord(*data, tag, *this, this);
    CDSCandidate = &m_record->candidate();

    // top bar
    DSCandidate = new widgets::DataSource(CDSCandidate, this);
    TEName = new widgets::DBTextEdit(this);
    TEName->setMaxLength(30);
    TEName->setTextFilter(&BlankRemoval::apply);
    TEName->bind(DSCandidate, QStringLiteral("姓名"));
    LCBDepartment = new widgets::DBLookupComboBox(this);
    // The full department list serves here, whereas the new-candidate page offers the valid ones.
    // Code and name are listed in the dropdown, and setDisplayField picks the name for the closed
    // box.
    LCBDepartment->setListSource(data->QueryAllDepartment, QStringLiteral("ID"),
                                 {QStringLiteral("编码"), QStringLiteral("名称")});
    LCBDepartment->setDisplayField(QStringLiteral("名称"));
    LCBDepartment->setDropDownRows(9);
    LCBDepartment->bind(DSCandidate, QStringLiteral("拟提名学部ID"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("姓名"), this));
    top->addWidget(TEName, 1);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("拟提名学部"), this));
    top->addWidget(LCBDepartment, 2);

    PCCand = new widgets::PageControl(this);
    const QList<db::RecordSet *> sets(dataSets().begin(), dataSets().end());
    for (const auto &factory : EditorTabCatalog::factories()) {
        TBaseTab *tab = factory(PCCand, sets);
        // Pushed in the same order as the pages are added, so a page index is also an index into
        // m_tabs; the currentChanged handler below depends on that.
        m_tabs.push_back(tab);
        PCCand->addTab(tab, tab->TabCaption());
    }
    // Connected after the loop, so page changes signalled while the tabs are being added do not
    // call TabActived. The range test covers an index of -1, which Qt uses for no current page.
    connect(PCCand, &widgets::PageControl::currentChanged, this, [this](int index) {
        if (index >= 0 && index < int(m_tabs.size()))
            widgets::ErrorReporter::run([&] { m_tabs[size_t(index)]->TabActived(this); }, this);
    });

    ActionSave = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), this,
                                     [this] { ActionSaveExecute(); },
                                     [this] { return ActionSaveUpdate(); });
    // Cancelling shares the test of saving: both make sense only while something is unsaved.
    ActionCancel = new widgets::Action(QStringLiteral("取消"), QStringLiteral("cancel"), this,
                                       [this] { ActionCancelExecute(); },
                                       [this] { return ActionSaveUpdate(); });
    ActionCheck = new widgets::Action(QStringLiteral("检查"), QStringLiteral("check"), this,
                                      [this] { ActionCheckExecute(); },
                                      [this] { return !CDSCandidate->isEmpty(); });
    QHBoxLayout *buttons = widgets::ActionBar::create(this, {ActionCheck, ActionSave, ActionCancel});

    GBCheck = new QGroupBox(QStringLiteral("检查结果（单击一行转到该项）"), this);
    LBCheck = new CandidateCheckList(GBCheck);
    auto *closeCheck = new QPushButton(QStringLiteral("关闭"), GBCheck);
    auto *checkLayout = new QHBoxLayout(GBCheck);
    checkLayout->addWidget(LBCheck, 1);
    checkLayout->addWidget(closeCheck, 0, Qt::AlignTop);
    GBCheck->hide();
    connect(closeCheck, &QPushButton::clicked, GBCheck, &QWidget::hide);
    connect(LBCheck, &CandidateCheckList::fieldChosen, this, [this](const QString &table, const QString &column, qint64 row) {
        widgets::ErrorReporter::run([&] { showField(table, column, row); }, this);
    });

    // the tabs scroll by themselves: the check's lines may take room from them, as much as the user drags
    SplitCheck = new QSplitter(Qt::Vertical, this);
    // Neither pane can be dragged down to nothing; the check box disappears through its close
    // button instead. Extra height goes to the tabs by the stretch factors below.
    SplitCheck->setChildrenCollapsible(false);
    SplitCheck->addWidget(PCCand);
    SplitCheck->addWidget(GBCheck);
    SplitCheck->setStretchFactor(0, 1);
    SplitCheck->setStretchFactor(1, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SplitCheck, 1);
    layout->addLayout(buttons);
    ActionSave->evaluate();
    ActionCancel->evaluate();
    ActionCheck->evaluate();
}

TPageCandEdit::~TPageCandEdit()
{
    // the tabs' editors follow the record sets: they go first, unannounced
    disconnect(PCCand, nullptr, this, nullptr);
    // Deleting a tab by hand also takes it out of its Qt parent, so it is not deleted twice. Left
    // to QObject, children go in the order they were added, which would put m_record ahead of the
    // page control and its tabs.
    for (TBaseTab *tab : m_tabs)
        delete tab;
    m_tabs.clear();
}

db::RecordSet *TPageCandEdit::dataSet(const QString &name) const { return m_record->set(name); }

const std::vector<db::RecordSet *> &TPageCandEdit::dataSets() const { return m_record->sets(); }

void TPageCandEdit::showError(const QString &text) { Dialogs::error(text, this); }

bool TPageCandEdit::ActionSaveUpdate() const
{
    // Covers changes at each stage: those the record already holds, and those still sitting in an
    // editor of the top bar or, by ValueModified, in a tab. Testing the record alone would miss
    // text that is being typed.
    if (m_record->pending() || TEName->editModified() || LCBDepartment->editModified())
        return true;
    for (TBaseTab *tab : m_tabs)
        if (tab->ValueModified())
            return true;
    return false;
}

void TPageCandEdit::ActionSaveExecute()
{
    // If an editor cannot hand over its input, nothing is saved and the user stays where he is.
    if (!widgets::DataEditor::flushEditors(this))
        return;
    try {
        if (!m_record->save())
            return;
    } catch (const db::SaveError &e) {
        // The place is brought up before the message, so the cursor already waits in the field
        // when the dialog is closed.
        showFailure(e.set(), e.column());
        // a missing required value gets the editor's wording; any other failure is told as everywhere
        if (const QString missing = CandidateRecord::missingValueText(e.message()); !missing.isEmpty())
            Dialogs::error(missing, this);
        else
            widgets::ErrorReporter::showCurrentException(this);
        return;
    }
    // a shown check follows the saved record
    if (GBCheck->isVisible())
        ActionCheckExecute();
}

TBaseTab *TPageCandEdit::tabShowing(const db::RecordSet *set) const
{
    // The first tab in page order wins, matched either by its main list or by any data source
    // found inside it. Record sets are compared by pointer, so the argument must be one of the
    // record's own sets.
    for (TBaseTab *tab : m_tabs) {
        if (tab->TabDataSet() == set)
            return tab;
        for (const widgets::DataSource *source : tab->findChildren<widgets::DataSource *>())
            if (source->dataSet() == set)
                return tab;
    }
    return nullptr;
}

void TPageCandEdit::showFailure(const db::RecordSet *set, const QString &column)
{
    TBaseTab *tab = tabShowing(set);
    if (!tab)
        return;
    PCCand->setCurrentIndex(PCCand->indexOf(tab));
    // Without a column the failure concerns the row or table as a whole, and showing the tab is as
    // close as it gets.
    if (column.isEmpty())
        return;
    // A FieldLink is a child of the editor it serves, which is why its parent is the widget to
    // focus. A disabled editor is passed over and the search goes on, as the same column may have
    // another one.
    for (const widgets::FieldLink *link : tab->findChildren<widgets::FieldLink *>()) {
        if (link->dataSet() == set && link->field().compare(column, Qt::CaseInsensitive) == 0) {
            if (auto *editor = qobject_cast<QWidget *>(link->parent()); editor && editor->isEnabled()) {
                editor->setFocus();
                return;
            }
        }
    }
}

void TPageCandEdit::ActionCancelExecute() { m_record->cancel(); }

void TPageCandEdit::ActionCheckExecute()
{
    // The third argument tells the list whether there are unsaved changes, which its lines do not
    // reflect.
    LBCheck->fill(TGlobalData::instance()->connection(), tag(), ActionSaveUpdate());
    // When the box is already open only the lines are renewed; the size the user gave it stays.
    if (GBCheck->isVisible())
        return;
    GBCheck->show();
    // opened with room for up to ten lines, never more than half the editor
    const int total = SplitCheck->height();
    const int lines = std::clamp(LBCheck->count(), 3, 10);
    // The box's hint minus the list's hint is what title, margins and spacing take. With 14 lines
    // of 20 pixels, hints of 230 and 192 and a frame of 1, that is 10 * 20 + 38 + 2 = 240. At a
    // total of 600 the tabs keep 360; at 400 the box is held to 200.
    const int wanted = std::min(total / 2, lines * LBCheck->sizeHintForRow(0) + GBCheck->sizeHint().height() -
                                               LBCheck->sizeHint().height() + 2 * LBCheck->frameWidth());
    SplitCheck->setSizes({total - wanted, wanted});
}

void TPageCandEdit::showField(const QString &table, const QString &column, qint64 row)
{
    // The table name is turned into a record set name through CandidateTables. An unknown table,
    // or one without a set here, ends the call with nothing changed.
    const nomination::CandidateTable *known = nomination::CandidateTables::find(table);
    db::RecordSet *set = known ? dataSet(known->setName) : nullptr;
    if (!set)
        return;
    // A positive ID must be found, or the editors would show another row than the one meant. With
    // 0 or less the current row is kept.
    if (row > 0 && !set->locate(QStringLiteral("ID"), row))
        return;
    // 学科 is worked out from the three levels when the row is posted: the first level is where to start
    const QStringList columns = column == QStringLiteral("学科ID") ? QStringList{QStringLiteral("一级学科ID"), column}
                                                                   : QStringList{column};
    // Brings up the tab that is or contains the widget. An editor in the top bar lies in no tab,
    // so the current page then stays.
    const auto showTabOf = [this](QWidget *widget) {
        for (TBaseTab *tab : m_tabs)
            if (tab == widget || tab->isAncestorOf(widget))
                PCCand->setCurrentIndex(PCCand->indexOf(tab));
    };
    // The column names form the outer loop so that their order decides, not the order of the
    // widgets: for 学科ID an editor of 一级学科ID anywhere on the page is preferred to one of 学科ID
    // itself.
    for (const QString &name : columns) {
        for (const widgets::FieldLink *link : findChildren<widgets::FieldLink *>()) {
            auto *editor = qobject_cast<QWidget *>(link->parent());
            if (!editor || link->dataSet() != set || link->field().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // The tab comes first, so the editor is on a visible page when it takes the focus.
            // Unlike showFailure, a disabled editor still ends the search: it is shown, just not
            // focused.
            showTabOf(editor);
            if (editor->isEnabled())
                editor->setFocus();
            // scrolled into sight in the tab and in the page
            for (QWidget *w = editor->parentWidget(); w; w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w))
                    area->ensureWidgetVisible(editor);
            return;
        }
    }
    // no editor of its own: the grid of its rows, or at least its tab
    for (widgets::DBGrid *grid : findChildren<widgets::DBGrid *>()) {
        // The model is tested first because a grid may have none yet.
        if (grid->recordModel() && grid->recordModel()->dataSet() == set) {
            showTabOf(grid);
            grid->setFocus();
            return;
        }
    }
    if (TBaseTab *tab = tabShowing(set))
        PCCand->setCurrentIndex(PCCand->indexOf(tab));
}

bool TPageCandEdit::CloseQuery()
{
    // Each tab may end its outside work or refuse, and the first refusal stops the closing before
    // the user is asked about unsaved data.
    for (TBaseTab *tab : m_tabs)
        if (!tab->CloseQuery())
            return false;
    if (!ActionSaveUpdate())
        return true;
    return Dialogs::confirm(QStringLiteral("候选人信息尚未保存，要继续吗？"), this);
}

} // namespace ovra::candidates
