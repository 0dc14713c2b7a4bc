/*
 * Lets the user choose the nominating channel and enter the data of a nominating unit. The
 * constructor builds the form, then loads the stored settings into it and calls the channel
 * handler once. That handler rebuilds the department list and shows, hides or enables the unit
 * fields whenever the channel changes. Saving collects the widgets' values into a ChannelChoice
 * and leaves checking and storing to ChannelSetup. The dictionary queries go through the shared
 * QueryTemp, so one loop over it must be finished before the next begins.
 */
#include "TPageSetup.h"

#include "Action.h"
#include "ActionBar.h"
#include "ChannelSetup.h"
#include "DatabasePasswordDialog.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "RecordSet.h"
#include "SettingValue.h"
#include "TFormMain.h"
#include "TGlobalData.h"
#include "NominatingChannel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ovra::management {

using shell::SettingValue;
using shell::TGlobalData;

TPageSetup::TPageSetup(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    auto *box = new QGroupBox(QStringLiteral("提名设置"), this);
    auto *form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);

    LabelYear = new QLabel(box);
    form->addRow(QStringLiteral("提名年度"), LabelYear);
    CBSelectChannel = new QComboBox(box);
    CBSelectChannel->setMaxVisibleItems(5);
    CBSelectChannel->setMinimumWidth(320);
    form->addRow(QStringLiteral("提名渠道"), CBSelectChannel);
    LabelDept = new QLabel(QStringLiteral("    "), box);
    CBSelectDept = new QComboBox(box);
    CBSelectDept->setEnabled(false); // the department comes with the installation
    form->addRow(LabelDept, CBSelectDept);
    chkNamedUnit = new QCheckBox(QStringLiteral("学术团体或推荐部门（单位）"), box);
    form->addRow(QString(), chkNamedUnit);

    GroupUnit = new QGroupBox(box);
    auto *unitForm = new QFormLayout(GroupUnit);
    LabelDepName = new QLabel(QStringLiteral("推荐单位名称"), GroupUnit);
    TEDepName = new QLineEdit(GroupUnit);
    TEDepName->setMaxLength(50);
    unitForm->addRow(LabelDepName, TEDepName);
    TEDepInCharge = new QLineEdit(GroupUnit);
    TEDepInCharge->setMaxLength(20);
    unitForm->addRow(QStringLiteral("负责人"), TEDepInCharge);
    form->addRow(GroupUnit);

    ActionSave = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), this,
                                     [this] { ActionSaveExecute(); });
    ActionCancel = new widgets::Action(QStringLiteral("取消"), QStringLiteral("cancel"), this,
                                       [this] { ActionCancelExecute(); });

    ActionPassword = new widgets::Action(QStringLiteral("修改数据库密码"), QStringLiteral("edit"), this,
                                         [this] { ActionPasswordExecute(); });

    QHBoxLayout *buttons = widgets::ActionBar::create(this, {ActionSave, ActionCancel, ActionPassword});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Fires on changes made by code as well as by the user, so the filling of the list below has
    // to block it.
    connect(CBSelectChannel, &QComboBox::currentIndexChanged, this, [this] {
        widgets::ErrorReporter::run([this] { CBSelectChannelPropertiesEditValueChanged(); }, this);
    });
    // The clicked signal comes from the user and not from setChecked, so loading the stored state
    // below does not run this slot.
    connect(chkNamedUnit, &QCheckBox::clicked, this, &TPageSetup::chkNamedUnitClick);

    // Create
    TGlobalData *data = TGlobalData::instance();
    const int channel = SettingValue::toInteger(data->ReadSetting(QStringLiteral("遴选部门类别ID")));
    // Must be set before the channel handler is called below, since that handler reads the check
    // box to decide whether the unit edits are enabled.
    chkNamedUnit->setChecked(SettingValue::toInteger(data->ReadSetting(QStringLiteral("是否提名单位"))) > 0);
    LabelYear->setText(data->ReadSetting(QStringLiteral("提名年份")) + QStringLiteral("年"));
    {
        // Adding the first item moves the current index from -1 to 0. Without the blocker that
        // would run the channel handler in the middle of this loop, and the handler sets its own
        // SQL on the same QueryTemp.
        const QSignalBlocker block(CBSelectChannel);
        db::RecordSet &q = *data->QueryTemp;
        // One query per channel fixes the order of the list as 1, 5, 2, which sorting by ID would
        // not give.
        for (const char *sql : {"SELECT * FROM 字典提名渠道 WHERE ID = 1", "SELECT * FROM 字典提名渠道 WHERE ID = 5",
                                "SELECT * FROM 字典提名渠道 编码 WHERE ID = 2"}) {
            q.setSql(QString::fromUtf8(sql));
            q.open();
            for (; !q.eof(); q.next())
                CBSelectChannel->addItem(q.field(QStringLiteral("名称")).asString(),
                                         int(q.field(QStringLiteral("ID")).asInteger()));
            q.close();
        }
        // A stored channel that is not in the list falls back to the first entry: with 3 stored,
        // findData returns -1 and index 0 is selected.
        const int index = CBSelectChannel->findData(channel);
        CBSelectChannel->setCurrentIndex(index >= 0 ? index : 0);
    }
    // The signal was blocked while the list was filled, so the dependent widgets are brought into
    // line by this direct call.
    CBSelectChannelPropertiesEditValueChanged();
    TEDepName->setText(data->ReadSetting(QStringLiteral("推荐单位名称")));
    TEDepInCharge->setText(data->ReadSetting(QStringLiteral("推荐单位负责人")));
}

// The item data is the channel's ID, not its position. With no current item the data is an invalid
// variant and the result is 0.
int TPageSetup::selectedChannel() const { return CBSelectChannel->currentData().toInt(); }

// Brings the rest of the form into line with the selected channel. The department list is emptied
// first, so for Academicians it stays empty and ActionSaveExecute can tell that there is no
// department.
void TPageSetup::CBSelectChannelPropertiesEditValueChanged()
{
    CBSelectDept->clear();
    const int channel = selectedChannel();
    if (channel == nomination::NominatingChannel::Academicians) {
        chkNamedUnit->setEnabled(false);
        LabelDept->hide();
        CBSelectDept->hide();
        chkNamedUnit->hide();
        GroupUnit->hide();
    } else {
        const bool five = channel == nomination::NominatingChannel::SpecialGroup;
        chkNamedUnit->setText(five ? QStringLiteral("推荐部门（单位）") : QStringLiteral("学术团体"));
        LabelDepName->setText(five ? QStringLiteral("推荐部门（单位）名称") : QStringLiteral("学术团体名称"));
        chkNamedUnit->setEnabled(true);
        LabelDept->show();
        CBSelectDept->show();
        chkNamedUnit->show();
        GroupUnit->show();
    }
    // Two conditions enable the edits: a channel that has units, and a ticked box. The tick itself
    // survives a change of channel, so switching back restores the edits' state.
    const bool editable = channel != nomination::NominatingChannel::Academicians && chkNamedUnit->isChecked();
    TEDepName->setEnabled(editable);
    TEDepInCharge->setEnabled(editable);
    if (channel != nomination::NominatingChannel::Academicians) {
        TGlobalData *data = TGlobalData::instance();
        db::RecordSet &q = *data->QueryTemp;
        q.setSql(QStringLiteral("SELECT * FROM 视图省市部委  WHERE 提名渠道ID=") + QString::number(channel) +
                 QStringLiteral(" ORDER BY 编码"));
        q.open();
        for (; !q.eof(); q.next())
            CBSelectDept->addItem(q.field(QStringLiteral("名称")).asString(), int(q.field(QStringLiteral("ID")).asInteger()));
        q.close();
        // The selection comes from the stored setting and not from the user. If the stored ID does
        // not belong to the selected channel, the first department is shown.
        const int department = SettingValue::toInteger(data->ReadSetting(QStringLiteral("遴选部门ID")));
        const int index = CBSelectDept->findData(department);
        CBSelectDept->setCurrentIndex(index >= 0 ? index : 0);
    }
    // The list is for display only and stays disabled for every channel, even after it has been
    // refilled.
    CBSelectDept->setEnabled(false);
}

// Covers the tick alone. The box can be clicked only while the channel handler leaves it visible
// and enabled, so the channel need not be checked again.
void TPageSetup::chkNamedUnitClick()
{
    TEDepName->setEnabled(chkNamedUnit->isChecked());
    TEDepInCharge->setEnabled(chkNamedUnit->isChecked());
}

void TPageSetup::ActionSaveExecute()
{
    ChannelChoice choice;
    choice.channel = selectedChannel();
    // -1 stands for no department. It is used when the list is empty, as with Academicians;
    // otherwise the ID kept with the current entry is taken.
    choice.department = CBSelectDept->count() > 0 ? CBSelectDept->currentData().toInt() : -1;
    choice.namedUnit = chkNamedUnit->isChecked();
    choice.unitName = TEDepName->text();
    choice.unitPerson = TEDepInCharge->text();
    // ChannelSetup has no dialogs passed to it but a callback, so its questions appear with this
    // page as their parent.
    ChannelSetup setup(*TGlobalData::instance(), [this](const QString &q) { return widgets::Dialogs::confirm(q, this); });
    // An incomplete choice leaves the page open with everything the user typed, so it can be
    // completed and saved again.
    if (setup.save(choice) == ChannelSetup::Result::Incomplete) {
        widgets::Dialogs::error(ChannelSetup::incompleteMessage(), this);
        return;
    }
    // There may be no main window, hence the test. It is refreshed before the page closes, so the
    // new settings show at once.
    if (shell::TFormMain *main = shell::TFormMain::instance())
        main->UpdateInterfaceForUserChange();
    closeDialog(true);
}

void TPageSetup::ActionCancelExecute() { closeDialog(false); }

void TPageSetup::ActionPasswordExecute()
{
    // The dialog gets the program's shared connection, not one of its own. exec blocks until it is
    // closed, and this page stays open afterwards.
    shell::DatabasePasswordDialog dialog(TGlobalData::instance()->connection(), this);
    dialog.exec();
}

} // namespace ovra::management
