/*
 * Builds the new-candidate form over one appended row and passes that row to CandidateRegistration
 * when the user saves. The constructor opens the record set, appends and presets the row, and then
 * binds the six editors to its fields. Saving is offered only once ActionSaveUpdate finds every
 * input filled, while CloseQuery asks the looser question whether anything was entered at all.
 * Both ways out go through TFormMain::NewPage: a successful save opens the edit page for the new
 * ID, cancelling opens the list page.
 */
#include "TPageCandAdd.h"

#include "Action.h"
#include "ActionBar.h"
#include "BlankRemoval.h"
#include "CandidateRegistration.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBLookupComboBox.h"
#include "DBTextEdit.h"
#include "DataEditor.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "RecordSet.h"
#include "TFormMain.h"
#include "TGlobalData.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ovra::candidates {

using shell::TGlobalData;
using widgets::Dialogs;

TPageCandAdd::TPageCandAdd(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCandAdd = new db::RecordSet(data->connection(), this);
    QueryCandAdd->setSql(QStringLiteral("SELECT *\nFROM 候选人\nWHERE 是否删除='否'"));
    QueryCandAdd->setUpdateTable(QStringLiteral("候选人"));
    DSCandAdd = new widgets::DataSource(QueryCandAdd, this);

    auto *box = new QGroupBox(QStringLiteral("新增候选人"), this);
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    // Makes a right-aligned label inside the group box; the text is given as UTF-8 bytes, hence
    // fromUtf8. The star at the end of each caption marks an input that ActionSaveUpdate insists
    // on.
    auto caption = [box](const char *text) {
        auto *label = new QLabel(QString::fromUtf8(text), box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };

    TEName = new widgets::DBTextEdit(box);
    TEName->setMaxLength(30);
    TEName->setTextFilter(&BlankRemoval::apply);
    CBSex = new widgets::DBComboBox(box);
    CBSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    DEBirthday = new widgets::DBDateEdit(box);
    DEBirthday->setButtonsVisible(false, false);
    DEBirthday->setInvalidDateClears(true);
    DEBirthday->setInitPopup([this] { DEBirthdayPropertiesInitPopup(); });
    CBIDType = new widgets::DBComboBox(box);
    // Editable, so a document type other than the one offered can be typed, up to 10 characters.
    CBIDType->setEditable(true);
    CBIDType->addItem(QStringLiteral("身份证"));
    CBIDType->lineEdit()->setMaxLength(10);
    TEIDNumber = new widgets::DBTextEdit(box);
    TEIDNumber->setMaxLength(30);
    TEIDNumber->setTextFilter(&BlankRemoval::apply);
    LCBDepartment = new widgets::DBLookupComboBox(box);
    // The list shows 名称 while the key is the department's ID, the value bound to 拟提名学部ID below.
    LCBDepartment->setListSource(data->QueryValidDepartment, QStringLiteral("ID"), {QStringLiteral("名称")});
    LCBDepartment->setDropDownRows(9);

    grid->addWidget(caption("姓名*"), 0, 0);
    grid->addWidget(TEName, 0, 1);
    grid->addWidget(caption("性别*"), 0, 2);
    grid->addWidget(CBSex, 0, 3);
    grid->addWidget(caption("出生日期（公历）*"), 0, 4);
    grid->addWidget(DEBirthday, 0, 5);
    grid->addWidget(caption("证件类型*"), 1, 0);
    grid->addWidget(CBIDType, 1, 1);
    grid->addWidget(caption("证件号码*"), 1, 2);
    grid->addWidget(TEIDNumber, 1, 3, 1, 3);
    grid->addWidget(caption("拟提名学部*"), 2, 0);
    grid->addWidget(LCBDepartment, 2, 1, 1, 5);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 2);

    ActionSave = new widgets::Action(QStringLiteral("保存并继续"), QStringLiteral("save"), this,
                                     [this] { ActionSaveExecute(); },
                                     [this] { return ActionSaveUpdate(); });
    ActionCancel = new widgets::Action(QStringLiteral("取消新增"), QStringLiteral("cancel"), this,
                                       [this] { ActionCancelExecute(); });

    QHBoxLayout *buttons = widgets::ActionBar::create(this, {ActionSave, ActionCancel});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(CBIDType, &widgets::DBComboBox::closeUp, this, &TPageCandAdd::CBIDTypePropertiesCloseUp);

    QueryCandAdd->open();
    // The appended row has to exist before the preset is written and before the editors are bound,
    // since both work on the current row. Without it they would act on an existing candidate.
    QueryCandAdd->append();
    QueryCandAdd->field(QStringLiteral("证件类型")).setValue(QStringLiteral("身份证"));
    TEName->bind(DSCandAdd, QStringLiteral("姓名"));
    CBSex->bind(DSCandAdd, QStringLiteral("性别"));
    DEBirthday->bind(DSCandAdd, QStringLiteral("出生日期"));
    CBIDType->bind(DSCandAdd, QStringLiteral("证件类型"));
    TEIDNumber->bind(DSCandAdd, QStringLiteral("证件号码"));
    LCBDepartment->bind(DSCandAdd, QStringLiteral("拟提名学部ID"));
    // Run once after binding, so that the save action starts in the state that matches the still
    // incomplete form.
    ActionSave->evaluate();
}

bool TPageCandAdd::ActionSaveUpdate() const
{
    // All six inputs are needed. Text of blanks alone counts as empty because of trimmed(), and a
    // department without a key converts to 0, which fails the > 0 test.
    return !TEName->text().trimmed().isEmpty() && !CBSex->currentText().trimmed().isEmpty() &&
           DEBirthday->date().isValid() && !CBIDType->currentText().trimmed().isEmpty() &&
           !TEIDNumber->text().trimmed().isEmpty() && LCBDepartment->currentKey().toLongLong() > 0;
}

bool TPageCandAdd::CloseQuery()
{
    // True as soon as one input departs from the untouched form. The document type is compared
    // with its preset instead of with empty text, so a form showing just 身份证 closes without a
    // question, while changing or clearing the type triggers it.
    const bool typed = !TEName->text().trimmed().isEmpty() || !CBSex->currentText().trimmed().isEmpty() ||
                       DEBirthday->date().isValid() || CBIDType->currentText() != QStringLiteral("身份证") ||
                       !TEIDNumber->text().trimmed().isEmpty() || LCBDepartment->currentKey().toLongLong() > 0;
    if (!typed)
        return true;
    return Dialogs::confirm(QStringLiteral("新增候选人信息尚未保存，要继续吗？"), this);
}

// Only a reminder: the chosen type stays as it is, and saving is not held back by it.
void TPageCandAdd::CBIDTypePropertiesCloseUp()
{
    if (CBIDType->currentText() != QStringLiteral("身份证"))
        Dialogs::plain(QStringLiteral("如有身份证，请首选身份证"), this);
}

// Starts the popup at 1950-01-01, so the user does not have to page back from a recent date;
// called through the callback given to setInitPopup in the constructor.
void TPageCandAdd::DEBirthdayPropertiesInitPopup() { DEBirthday->setDate(QDate(1950, 1, 1)); }

void TPageCandAdd::ActionSaveExecute()
{
    // Input still held by an editor has to reach the row first, because save() below is given the
    // record set and not the editors.
    widgets::DataEditor::flushEditors(this);
    // The registration reports hints through this callback, which keeps it free of any knowledge
    // of the page; they appear as plain messages over the form.
    CandidateRegistration registration(*TGlobalData::instance(),
                                       [this](const QString &hint) { Dialogs::plain(hint, this); });
    const CandidateRegistration::Outcome outcome = registration.save(*QueryCandAdd);
    // On failure the page stays open with its editors, so the user can correct the input and save
    // again.
    if (!outcome.saved) {
        Dialogs::error(outcome.error, this);
        return;
    }
    shell::TFormMain::instance()->NewPage(QStringLiteral("编辑候选人"), int(outcome.id), false);
}

void TPageCandAdd::ActionCancelExecute()
{
    // Cancelling comes first: it drops the appended row, so the ID read next belongs to a row that
    // remains in the set. With no rows left the list page gets 0.
    QueryCandAdd->cancel();
    const int id = QueryCandAdd->isEmpty() ? 0 : int(QueryCandAdd->field(QStringLiteral("ID")).asInteger());
    shell::TFormMain::instance()->NewPage(QStringLiteral("候选人列表"), id, false);
}

} // namespace ovra::candidates
