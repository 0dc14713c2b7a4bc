/*
 * Builds the page for posts held in public bodies: a list of the rows with the controls for one
 * post, all on a single data source. Beyond the layout it keeps one rule, that the province
 * control follows the chosen level. The rule is applied once at the end of the constructor and
 * again whenever the level's text changes or the user picks an entry.
 */
#include "TTabSocietyJob.h"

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

#include "ClearOnDelete.h"
#include "FieldLink.h"
#include "RecordSet.h"

#include <QLabel>

namespace ovra::candidates {

static const EditorTabRegistration<TTabSocietyJob> registration(80);

using widgets::GridColumn;

TTabSocietyJob::TTabSocietyJob(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    shell::TGlobalData *data = shell::TGlobalData::instance();
    DSSocietyJob = new widgets::DataSource(nullptr, this);
    DSSocietyJob->setObjectName(QStringLiteral("DSSocietyJob"));
    RecordTabForm form(this, this, DSSocietyJob);
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("开始年月")), GridColumn::plain(QStringLiteral("结束年月")),
                         GridColumn::plain(QStringLiteral("单位")), GridColumn::plain(QStringLiteral("类别")),
                         GridColumn::plain(QStringLiteral("身份及职务"))});
    StartMonth = form.month(QStringLiteral("开始年月"), QStringLiteral("开始年月"), false);
    EndMonth = form.month(QStringLiteral("结束年月"), QStringLiteral("结束年月"), true);
    Body = form.list(QStringLiteral("单位"), QStringLiteral("单位"), {QStringLiteral("人大"), QStringLiteral("政协")}, false);
    Level = form.list(QStringLiteral("类别"), QStringLiteral("类别"),
                      {QStringLiteral("全国"), QStringLiteral("省市自治区")}, false);
    form.breakRow();
    Province = form.lookup(QStringLiteral("省市自治区"), QStringLiteral("省市ID"), data->QueryProvince,
                           QStringLiteral("名称"));
    form.text(QStringLiteral("身份及职务"), QStringLiteral("身份及职务"));

    bindDataSets(dataSets);
    form.bound();
    showList(DSSocietyJob);
    // a national post belongs to no province: hidden and emptied
    auto follow = [this] {
        const bool national = Level->currentText() == QStringLiteral("全国");
        Province->setVisible(!national);
        // The caption is a label of its own and has to be hidden along with the box. It is found
        // through a static call because the form helper ends with the constructor, while this
        // lambda lives on in the connections.
        if (QLabel *caption = RecordTabForm::captionOf(Province))
            caption->setVisible(!national);
        widgets::FieldLink *link = Province->fieldLink();
        // Only a level the user modified empties the province; showing a stored national row
        // merely hides it. The null check spares a second write when both signals follow one pick,
        // and the box is blanked only if the write succeeded, so it never hides a value the record
        // still holds.
        if (national && link->canRead() && !link->read().isNull() && Level->editModified())
            if (link->write(QVariant()))
                Province->setCurrentIndex(-1);
    };
    // a pick is written on activation, after the text changed
    connect(Level, &QComboBox::currentTextChanged, this, follow);
    connect(Level, &QComboBox::activated, this, follow);
    // The records were bound before the signals were connected, so the starting state is applied
    // by hand.
    follow();
}

} // namespace ovra::candidates
