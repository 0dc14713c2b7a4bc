/*
 * Builds the party membership tab and keeps the party's name in step with the party chosen. The
 * list control stores 党派ID, while the list of rows and the text box use 党派名称. An event filter on
 * the list control therefore calls copyPartyName() when the focus leaves it, which writes the
 * shown name into the row.
 */
#include "TTabParty.h"

#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBPopupEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "RecordTabForm.h"
#include "TGlobalData.h"

#include "FieldLink.h"
#include "RecordSet.h"

#include <QEvent>

namespace ovra::candidates {

static const EditorTabRegistration<TTabParty> registration(40);

using widgets::GridColumn;

namespace {
const QString kManual = QStringLiteral("其他（手工填写）");
}

TTabParty::TTabParty(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    shell::TGlobalData *data = shell::TGlobalData::instance();
    DSParty = new widgets::DataSource(nullptr, this);
    DSParty->setObjectName(QStringLiteral("DSParty"));
    RecordTabForm form(this, this, DSParty);
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("党派名称"), RecordTabForm::chars(172)),
                         GridColumn::plain(QStringLiteral("起始日期"), RecordTabForm::chars(96)),
                         GridColumn::plain(QStringLiteral("截止日期")),
                         GridColumn::plain(QStringLiteral("党内职务"), RecordTabForm::chars(96))});
    Party = form.lookup(QStringLiteral("党派"), QStringLiteral("党派ID"), data->QueryDictParty, QStringLiteral("名称"));
    PartyName = form.text(QStringLiteral("手工填写："), QStringLiteral("党派名称"));
    StartMonth = form.month(QStringLiteral("起始日期*"), QStringLiteral("起始日期"), false);
    EndMonth = form.month(QStringLiteral("截止日期*"), QStringLiteral("截止日期"), true);
    form.text(QStringLiteral("党内职务"), QStringLiteral("党内职务"));
    Party->installEventFilter(this);

    bindDataSets(dataSets);
    form.bound();
    showList(DSParty);
    RecordTabForm::showWhileManual(Party, PartyName, kManual);
}

// The event is only observed and still goes on to the base class, so the list control handles its
// loss of focus as usual.
bool TTabParty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Party && event->type() == QEvent::FocusOut)
        copyPartyName();
    return TBaseTab::eventFilter(watched, event);
}

// FocusOut also comes when the window is deactivated, so this may run repeatedly for one choice; a
// name already stored is not written again. With no entry chosen (index below 0) the stored name
// stays. Choosing a listed party replaces whatever name is stored, even a typed one. Choosing
// 其他（手工填写） keeps a typed name that the list lacks, but replaces a listed or blank one with that
// entry's own text.
void TTabParty::copyPartyName()
{
    db::RecordSet *set = DSParty->dataSet();
    // nothing to copy into without a row, nor from an empty list
    if (!set || !set->isActive() || (set->isEmpty() && set->state() == db::DataSetState::Browse))
        return;
    const QString name = Party->currentText();
    const QString stored = set->value(QStringLiteral("党派名称")).toString();
    if (Party->currentIndex() < 0 || stored == name)
        return;
    // a name the user typed for "其他（手工填写）" stays; only a name copied
    // from the list (or none) gives way
    if (name == kManual && !stored.trimmed().isEmpty() && Party->findText(stored) < 0)
        return;
    PartyName->fieldLink()->write(name);
}

} // namespace ovra::candidates
