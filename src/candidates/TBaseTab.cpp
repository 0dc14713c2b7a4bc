/*
 * Gives the editor's tabs their common behaviour. bindDataSets() joins a tab's data sources to the
 * editor's record sets by name, ValueModified() and CheckError() walk the child editors, and the
 * four list actions work on FTabDataSet, which showList() chooses. A row's position is the value
 * of its column 序号: a move exchanges it with the neighbour's, and a delete closes the gap it would
 * leave. The commands first flush what is still in the editors and stop when that fails.
 */
#include "TBaseTab.h"

#include "Abort.h"
#include "Action.h"
#include "CandidateRecord.h"
#include "CandidateTables.h"
#include "DbError.h"
#include "Dialogs.h"
#include "TPageCandEdit.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBLookupComboBox.h"
#include "DBPopupEdit.h"
#include "DBTextEdit.h"
#include "DataEditor.h"
#include "DataSource.h"
#include "Field.h"
#include "FieldLink.h"
#include "MonthValue.h"
#include "RecordSet.h"
#include "TPopUpMonthEdit.h"

#include <QComboBox>
#include <QDate>
#include <QToolTip>

namespace ovra::candidates {

namespace {
const QString kNumber = QStringLiteral("序号");

} // namespace

TBaseTab::TBaseTab(QWidget *owner) : QWidget(owner)
{
    // Each action takes the command to run and the test that tells whether it is enabled.
    BaseActionAppend = new widgets::Action(QStringLiteral("增加"), QStringLiteral("add"), this,
                                           [this] { BaseActionAppendExecute(); },
                                           [this] { return BaseActionAppendUpdate(); });
    BaseActionDelete = new widgets::Action(QStringLiteral("删除"), QStringLiteral("delete"), this,
                                           [this] { BaseActionDeleteExecute(); },
                                           [this] { return BaseActionDeleteUpdate(); });
    BaseActionMoveUp = new widgets::Action(QStringLiteral("上移"), QStringLiteral("up"), this,
                                           [this] { BaseActionMoveUpExecute(); },
                                           [this] { return BaseActionMoveUpUpdate(); });
    BaseActionMoveDown = new widgets::Action(QStringLiteral("下移"), QStringLiteral("down"), this,
                                             [this] { BaseActionMoveDownExecute(); },
                                             [this] { return BaseActionMoveDownUpdate(); });
}

TBaseTab::~TBaseTab() = default;

// Takes the set the source has at this moment; if the source is given another one later, this has
// to run again for the list commands to follow. Without a matching table the row limit and the
// caption stay as they were.
void TBaseTab::showList(widgets::DataSource *source)
{
    FTabDataSet = source->dataSet();
    // "DS<stem>" shows "CDS<stem>", bound or not (a tab made without the editor's sets)
    const nomination::CandidateTable *table =
        nomination::CandidateTables::bySet(QLatin1Char('C') + source->objectName());
    if (!table)
        return;
    FMaxRecord = table->rowLimit;
    if (!table->caption.isEmpty())
        FTabCaption = table->caption;
}

void TBaseTab::bindDataSets(const QList<db::RecordSet *> &dataSets)
{
    m_unbound.clear();
    for (widgets::DataSource *source : findChildren<widgets::DataSource *>()) {
        // Names are matched without their prefixes: a source "DSParty" and a set "CDSParty" both
        // leave "Party". The loop does not stop at a match, so of two sets with the same stem the
        // later one is bound.
        const QString stem = source->objectName().mid(2);
        bool bound = false;
        for (db::RecordSet *set : dataSets)
            if (set && set->objectName().mid(3) == stem) {
                source->setDataSet(set);
                bound = true;
            }
        // one with a list of its own keeps it; one without was meant to bind
        if (!bound && !source->dataSet()) {
            m_unbound << source->objectName();
            qWarning("%s: data source %s matches no record set of the editor", metaObject()->className(),
                     qPrintable(source->objectName()));
        }
    }
    const int thisYear = QDate::currentDate().year();
    QStringList years;
    for (int year = thisYear; year >= 1949; --year)
        years << QString::number(year);
    // Tag 1 is set by RecordTabForm::years(). addItems appends, so a second call on the same tab
    // would repeat the years.
    for (widgets::DBComboBox *box : findChildren<widgets::DBComboBox *>())
        if (box->property("tag").toInt() == 1)
            box->addItems(years);
}

bool TBaseTab::ValueModified() const
{
    for (QWidget *w : findChildren<QWidget *>()) {
        // DataEditor is reached by a cast from the widget, so the walk covers every child widget
        // and passes over those that are no editors.
        const auto *editor = dynamic_cast<const widgets::DataEditor *>(w);
        if (!editor || !editor->editModified())
            continue;
        // A lookup box with a nonzero tag does not count as a change.
        if (qobject_cast<widgets::DBLookupComboBox *>(w) && w->property("tag").toInt() != 0)
            continue;
        return true;
    }
    return false;
}

void TBaseTab::TabActived(QObject *) {}

// Stops at the first editor of the four kinds whose column is required but whose text is blank.
// `component` and `message` are written only when the result is true.
bool TBaseTab::CheckError(QWidget *&component, QString &message) const
{
    for (QWidget *w : findChildren<QWidget *>()) {
        const bool kind = qobject_cast<widgets::DBComboBox *>(w) || qobject_cast<widgets::DBLookupComboBox *>(w) ||
                          qobject_cast<widgets::DBDateEdit *>(w) || qobject_cast<widgets::DBTextEdit *>(w);
        const auto *editor = dynamic_cast<const widgets::DataEditor *>(w);
        if (!kind || !editor)
            continue;
        const widgets::FieldLink *link = editor->fieldLink();
        db::RecordSet *set = link->dataSet();
        // An editor without a set or a column, or on a closed set, has no required flag to look up
        // and is passed over, as is a column the set does not know.
        if (!set || link->field().isEmpty() || !set->isActive())
            continue;
        const int column = set->columnIndex(link->field());
        if (column < 0 || !set->column(column).required)
            continue;
        // The text on display decides, not the stored value, and blanks alone count as empty.
        if (editor->displayText().trimmed().isEmpty()) {
            component = w;
            message = QStringLiteral("必填的字段");
            return true;
        }
    }
    return false;
}

void TBaseTab::ShowError()
{
    QWidget *component = nullptr;
    QString message;
    // Only the first empty field is pointed out, by a tip below the middle of its editor that
    // lasts 1500 ms.
    if (CheckError(component, message) && component)
        QToolTip::showText(component->mapToGlobal(QPoint(component->width() / 2, component->height())), message,
                           component, QRect(), 1500);
}

void TBaseTab::MonthPopupEditPropertiesPopup(QObject *sender)
{
    auto *field = qobject_cast<widgets::DBPopupEdit *>(sender);
    TPopUpMonthEdit *picker = TPopUpMonthEdit::instance();
    if (!field || !picker)
        return;
    const QVariant stored = field->fieldLink()->read();
    // The picker comes from instance() and is prepared anew at every opening, before it becomes
    // the popup's content. A stored 2001.3 opens it on 2001; null and 至今 open it on 2000.
    picker->prepare(MonthValue::pickerYear(stored.isNull() ? QString() : stored.toString()),
                    field->property("tag").toInt() == 1);
    field->setPopupContent(picker);
}

// ------------------------------------------------------------ list commands

bool TBaseTab::quiet() const
{
    // A row being edited, or any change the set still counts, turns the delete and move commands
    // off.
    return FTabDataSet && FTabDataSet->isActive() && FTabDataSet->state() == db::DataSetState::Browse &&
           FTabDataSet->changeCount() == 0;
}

// Needs FTabDataSet to be set; the update tests call it only after quiet() has checked that.
int TBaseTab::number() const { return int(FTabDataSet->field(kNumber).asInteger()); }

// 增加 takes the row being typed into the editor's cache and opens the next;
// only the row limit keeps it disabled, and its tip says so
bool TBaseTab::BaseActionAppendUpdate() const
{
    const bool room = FTabDataSet && FTabDataSet->isActive() && FTabDataSet->recordCount() < FMaxRecord;
    BaseActionAppend->setToolTip(room || !FTabDataSet ? QString() : limitText());
    return room;
}

QString TBaseTab::limitText() const { return QStringLiteral("最多只能填写%1项，已填满。").arg(FMaxRecord); }
bool TBaseTab::BaseActionDeleteUpdate() const { return quiet() && !FTabDataSet->isEmpty(); }
bool TBaseTab::BaseActionMoveUpUpdate() const { return quiet() && !FTabDataSet->isEmpty() && number() >= 2; }
bool TBaseTab::BaseActionMoveDownUpdate() const
{
    // The last row's number equals the row count, 3 of 3 for instance, so it cannot go further
    // down. This relies on numbers without gaps.
    return quiet() && !FTabDataSet->isEmpty() && number() < FTabDataSet->recordCount();
}

void TBaseTab::BaseActionAppendExecute()
{
    // Text still in an editor has to reach the record before the state below is looked at and the
    // row is posted.
    if (!widgets::DataEditor::flushEditors(window()))
        return;
    db::RecordSet &set = *FTabDataSet;
    if (set.state() != db::DataSetState::Browse) {
        // the row typed so far stays in the cache until 保存; a required
        // value left empty is told the way the save tells it
        try {
            set.post();
        } catch (const db::Abort &) {
            return; // already told
        } catch (const db::DbError &e) {
            widgets::Dialogs::error(CandidateRecord::translatePostError(e.message()), this);
            return;
        }
    }
    // Checked again here because the row just posted may be the one that filled the list.
    if (set.recordCount() >= FMaxRecord) {
        widgets::Dialogs::information(limitText(), this);
        return;
    }
    FTabDataSet->append();
    // Not every list has this column, so it is looked up before the new row gets its starting
    // value.
    if (FTabDataSet->columnIndex(QStringLiteral("国家ID")) >= 0)
        FTabDataSet->setValue(QStringLiteral("国家ID"), 1);
}

void TBaseTab::BaseActionDeleteExecute()
{
    if (!widgets::DataEditor::flushEditors(window()))
        return;
    db::RecordSet &set = *FTabDataSet;
    const auto mark = set.bookmark();
    // Read before the loop, since number() follows the cursor that the loop moves.
    const int current = number();
    for (int i = 0; i < set.recordCount(); ++i) {
        set.moveTo(i);
        const int n = number();
        // Deleting number 2 of 1, 2, 3, 4 turns 3 into 2 and 4 into 3; the bookmark then leads
        // back to the chosen row, and its removal leaves 1, 2, 3.
        if (n > current) {
            set.edit();
            set.setValue(kNumber, n - 1);
            set.post();
        }
    }
    set.gotoBookmark(mark);
    set.remove();
}

void TBaseTab::BaseActionMoveUpExecute()
{
    if (!widgets::DataEditor::flushEditors(window()))
        return;
    db::RecordSet &set = *FTabDataSet;
    const auto mark = set.bookmark();
    const int n = number();
    set.edit();
    set.setValue(kNumber, n - 1);
    set.post();
    for (int i = 0; i < set.recordCount(); ++i) {
        set.moveTo(i);
        // Moving row 3 up has just made it 2, so two rows now carry 2; the bookmark tells them
        // apart, and the other one becomes 3.
        if (set.bookmark() != mark && number() == n - 1) {
            set.edit();
            set.setValue(kNumber, n);
            set.post();
            break;
        }
    }
    // The search moved the cursor; this makes the moved row current again.
    set.gotoBookmark(mark);
}

// Works in the opposite order to moving up: from number 2, the neighbour 3 becomes 2 first, then
// the bookmarked row becomes 3. It counts on BaseActionMoveDownUpdate() having ruled out the last
// row, which has no neighbour to exchange with and would still be raised by one, leaving a gap.
void TBaseTab::BaseActionMoveDownExecute()
{
    if (!widgets::DataEditor::flushEditors(window()))
        return;
    db::RecordSet &set = *FTabDataSet;
    const auto mark = set.bookmark();
    const int n = number();
    for (int i = 0; i < set.recordCount(); ++i) {
        set.moveTo(i);
        if (set.bookmark() != mark && number() == n + 1) {
            set.edit();
            set.setValue(kNumber, n);
            set.post();
            break;
        }
    }
    // Both rows carry n at this point, so the row to raise is found by its bookmark and not by its
    // number.
    set.gotoBookmark(mark);
    set.edit();
    set.setValue(kNumber, n + 1);
    set.post();
}

} // namespace ovra::candidates
