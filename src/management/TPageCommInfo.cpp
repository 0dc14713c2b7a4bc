/*
 * Edits the department's contact record through eight bound text edits built from one table of
 * columns, captions and positions. m_edits keeps the order of that table, and ActionOKExecute
 * walks it to find an empty item before it saves. The save also writes the election year and
 * department ID from the settings into the record. Both actions are enabled only while the record
 * is being edited, and CloseQuery uses the same test to decide whether to ask.
 */
#include "TPageCommInfo.h"

#include "Action.h"
#include "ActionBar.h"
#include "DBTextEdit.h"
#include "DataEditor.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "Field.h"
#include "RecordSet.h"
#include "SaveUnit.h"
#include "SettingValue.h"
#include "TGlobalData.h"
#include "NominatingChannel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ovra::management {

using shell::TGlobalData;

TPageCommInfo::TPageCommInfo(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCommInfo = new db::RecordSet(data->connection(), this);
    QueryCommInfo->setSql(QStringLiteral("SELECT * \nFROM 遴选单位信息"));
    QueryCommInfo->setUpdateTable(QStringLiteral("遴选单位信息"));
    QueryCommInfo->setEngineAssignedKeys(true);
    QueryDep = new db::RecordSet(data->connection(), this);
    // The setting's value is matched to the view's ID with both sides turned into text. The left
    // join keeps the settings row even when no department matches, so 名称 can then be null.
    QueryDep->setSql(QStringLiteral("SELECT 视图省市部委.名称\nFROM 下发系统设置\n"
                                    "LEFT JOIN 视图省市部委 ON CStr(视图省市部委.ID) = CStr(下发系统设置.值)\n"
                                    "WHERE 下发系统设置.字段 = '遴选部门ID'"));
    QueryDep->setReadOnly(true);
    DSCommInfo = new widgets::DataSource(QueryCommInfo, this);

    GroupBoxInfo = new QGroupBox(QStringLiteral("中国科协信息"), this);
    auto *grid = new QGridLayout(GroupBoxInfo);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    auto *depLabel = new QLabel(QStringLiteral("遴选部门*"), GroupBoxInfo);
    EditDep = new QLineEdit(GroupBoxInfo);
    EditDep->setReadOnly(true);
    grid->addWidget(depLabel, 0, 0);
    grid->addWidget(EditDep, 0, 1, 1, 3);
    depLabel->hide();
    EditDep->hide();

    // on screen two to a row; checked in the order of the columns
    struct Item {
        const char *column;
        const char *caption;
        int row, col;
    };
    // The array order is the checking order and differs from the screen: 单位名称 is checked first but
    // stands to the right of 联系人, which has col 0 in the same row.
    const Item items[] = {{"单位名称", "单位名称*", 1, 1}, {"联系人", "联系人*", 1, 0},   {"固定电话", "固定电话*", 2, 0},
                          {"手机", "手机*", 2, 1},         {"电子邮箱", "电子邮箱*", 3, 0}, {"传真", "传真*", 3, 1},
                          {"通讯地址", "通讯地址*", 4, 1}, {"邮政编码", "邮政编码*", 4, 0}};
    for (const Item &item : items) {
        auto *edit = new widgets::DBTextEdit(GroupBoxInfo);
        edit->setObjectName(QString::fromUtf8(item.column));
        edit->bind(DSCommInfo, QString::fromUtf8(item.column));
        // Each item takes two grid columns, label then edit. For col 1 the label goes to column 1
        // * 2 = 2 and the edit to 3; for col 0 they go to 0 and 1.
        grid->addWidget(new QLabel(QString::fromUtf8(item.caption), GroupBoxInfo), item.row, item.col * 2);
        grid->addWidget(edit, item.row, item.col * 2 + 1);
        m_edits << edit;
    }
    // Columns 1 and 3 hold the edits, so the extra width goes to them and not to the labels.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    ActionOK = new widgets::Action(QStringLiteral("确定"), QStringLiteral("save"), this, [this] { ActionOKExecute(); },
                                   [this] { return ActionOKUpdate(); });
    ActionCancel = new widgets::Action(QStringLiteral("取消"), QStringLiteral("cancel"), this,
                                       [this] { ActionCancelExecute(); }, [this] { return ActionOKUpdate(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxInfo);
    layout->addLayout(widgets::ActionBar::create(this, {ActionOK, ActionCancel}));
    layout->addStretch(1);

    // Create
    QueryCommInfo->open();
    QueryDep->open();
    if (!QueryDep->isEmpty())
        EditDep->setText(QueryDep->field(QStringLiteral("名称")).asString());
    // For this one category the box gets another title, which CloseQuery then shows in its
    // question.
    if (shell::SettingValue::toInteger(data->ReadSetting(QStringLiteral("遴选部门类别ID"))) ==
        nomination::NominatingChannel::SpecialGroup)
        GroupBoxInfo->setTitle(QStringLiteral("遴选部门信息"));
    widgets::Action::updateAll();
}

bool TPageCommInfo::ActionOKUpdate() const
{
    return QueryCommInfo->state() == db::DataSetState::Edit || QueryCommInfo->state() == db::DataSetState::Insert;
}

// Checks, stamps and saves in that order; each early return leaves the record unsaved and still in
// editing for the user to complete.
void TPageCommInfo::ActionOKExecute()
{
    // A failed flush ends the save, since the checks below read the edits and the save takes the
    // record.
    if (!widgets::DataEditor::flushEditors(this))
        return;
    // Stops at the first empty edit, so several missing items give one message.
    for (const widgets::DBTextEdit *edit : m_edits)
        if (edit->text().isEmpty()) { // blanks count as text
            widgets::Dialogs::error(QStringLiteral("请填写完整各项信息"), this);
            return;
        }
    TGlobalData *data = TGlobalData::instance();
    // These two columns have no edit on the page. They are set again at each save, so the record
    // follows the settings as they are now.
    QueryCommInfo->setValue(QStringLiteral("增选年度"), data->ReadSetting(QStringLiteral("提名年份")));
    QueryCommInfo->setValue(QStringLiteral("遴选部门ID"), data->ReadSetting(QStringLiteral("遴选部门ID")));
    db::SaveUnit unit(data->connection());
    unit.add(QueryCommInfo);
    unit.save();
}

void TPageCommInfo::ActionCancelExecute() { QueryCommInfo->cancel(); }

bool TPageCommInfo::CloseQuery()
{
    if (!ActionOKUpdate())
        return true;
    // The title is put into the question, so the wording follows the one chosen in the
    // constructor.
    return widgets::Dialogs::confirm(QStringLiteral("%1尚未保存，要继续吗？").arg(GroupBoxInfo->title()), this);
}

} // namespace ovra::management
