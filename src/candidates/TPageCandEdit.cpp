#include "TPageCandEdit.h"

#include "Abort.h"
#include "Action.h"
#include "ActionBar.h"
#include "Barcode.h"
#include "BlankRemoval.h"
#include "CandidateCheckList.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBTextEdit.h"
#include "DataEditor.h"
#include "DataSource.h"
#include "DbError.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "FieldLink.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "ConstraintText.h"
#include "EngineErrorText.h"
#include "SaveError.h"
#include "SaveUnit.h"
#include "TBaseTab.h"
#include "TGlobalData.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra::candidates {

using shell::TGlobalData;
using widgets::Dialogs;

namespace {
const QString kNumber = QStringLiteral("序号");
} // namespace

db::RecordSet *TPageCandEdit::createSet(const db::CandidateTable &table)
{
    auto *set = new db::RecordSet(TGlobalData::instance()->connection(), this);
    set->setObjectName(table.setName);
    switch (table.shape) {
    case db::CandidateTable::Master:
        set->setSql(QStringLiteral("SELECT * FROM %1\nWHERE ID=:ID").arg(table.table));
        break;
    case db::CandidateTable::List:
        set->setSql(QStringLiteral("SELECT * FROM %1\nWHERE 候选人ID=:ID\nORDER BY 序号").arg(table.table));
        set->setSortColumn(kNumber);
        break;
    default:
        set->setSql(QStringLiteral("SELECT * FROM %1\nWHERE 候选人ID=:ID").arg(table.table));
    }
    set->setUpdateTable(table.table, {table.key});
    set->setCachedUpdates(true);
    set->setParam(QStringLiteral("ID"), tag());
    for (const QString &column : table.required)
        set->setRequired(column);
    m_sets.push_back(set);
    return set;
}

TPageCandEdit::TPageCandEdit(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    for (const db::CandidateTable *table : db::CandidateTables::editorSets())
        createSet(*table);
    CDSCandidate = dataSet(QStringLiteral("CDSCandidate"));
    CDSExtraInfo = dataSet(QStringLiteral("CDSExtraInfo"));
    CDSSchoolRecord = dataSet(QStringLiteral("CDSSchoolRecord"));
    CDSAcadList = dataSet(QStringLiteral("CDSAcadList"));
    dataSet(QStringLiteral("CDSExperience"))
        ->addLookupColumn(QStringLiteral("技术职称"), QStringLiteral("职称ID"), data->QueryProfTitle, QStringLiteral("ID"),
                          QStringLiteral("名称"));
    for (const char *column : {"增选年度", "提名渠道ID", "推荐单位名称", "推荐单位负责人", "遴选部门ID", "遴选得票数"})
        CDSCandidate->setColumnReadOnly(QString::fromUtf8(column));
    CDSAcadList->addLookupColumn(QStringLiteral("提名院士所在学部"), QStringLiteral("提名院士所在学部ID"),
                                 data->QueryAllDepartment, QStringLiteral("ID"), QStringLiteral("名称"));
    CDSAcadList->addLookupColumn(QStringLiteral("提名院士姓名"), QStringLiteral("提名院士ID"), data->QueryAcad,
                                 QStringLiteral("ID"), QStringLiteral("姓名"));
    // a temporary key in memory; the engine gives the stored row its own
    CDSAcadList->setEngineAssignedKeys(true);

    // the save order is the catalog's; applying school records stamps the
    // candidate row, which the same save then writes
    m_save = std::make_unique<db::SaveUnit>(TGlobalData::instance()->connection());
    for (db::RecordSet *set : m_sets) {
        db::SaveUnit::BeforeWrite stamp;
        if (set == CDSSchoolRecord)
            stamp = [this] { StampBarcode(QStringLiteral("候选人信息条形码"), 1); };
        m_save->add(set, std::move(stamp));
    }
    installHooks();
    for (db::RecordSet *set : m_sets)
        set->open();

    // top bar
    DSCandidate = new widgets::DataSource(CDSCandidate, this);
    TEName = new widgets::DBTextEdit(this);
    TEName->setMaxLength(30);
    TEName->setTextFilter(&BlankRemoval::apply);
    TEName->bind(DSCandidate, QStringLiteral("姓名"));
    LCBDepartment = new widgets::DBLookupComboBox(this);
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
    const QList<db::RecordSet *> sets(m_sets.begin(), m_sets.end());
    for (const auto &factory : EditorTabCatalog::factories()) {
        TBaseTab *tab = factory(PCCand, sets);
        m_tabs.push_back(tab);
        PCCand->addTab(tab, tab->TabCaption());
    }
    connect(PCCand, &widgets::PageControl::currentChanged, this, [this](int index) {
        if (index >= 0 && index < int(m_tabs.size()))
            widgets::ErrorReporter::run([&] { m_tabs[size_t(index)]->TabActived(this); }, this);
    });

    ActionSave = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), this,
                                     [this] { ActionSaveExecute(); },
                                     [this] { return ActionSaveUpdate(); });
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
    m_save.reset();
    // the tabs' editors follow the record sets: they go first, unannounced
    disconnect(PCCand, nullptr, this, nullptr);
    for (TBaseTab *tab : m_tabs)
        delete tab;
    m_tabs.clear();
}

db::RecordSet *TPageCandEdit::dataSet(const QString &name) const
{
    for (db::RecordSet *set : m_sets)
        if (set->objectName() == name)
            return set;
    return nullptr;
}

void TPageCandEdit::installHooks()
{
    for (db::RecordSet *set : m_sets) {
        if (set == CDSCandidate)
            continue;
        const db::CandidateTable *table = db::CandidateTables::bySet(set->objectName());
        const bool numbered = table && table->shape == db::CandidateTable::List;
        set->addHook(db::RecordSetHook::AfterInsert, [this, numbered](db::RecordSet &rs) {
            int next = 1;
            if (numbered) {
                const int c = rs.columnIndex(kNumber);
                for (int i = 0; i < rs.recordCount(); ++i)
                    if (i != rs.currentIndex())
                        next = std::max(next, int(rs.valueAt(i, c).toLongLong()) + 1);
            }
            const QDateTime now = QDateTime::currentDateTime();
            rs.setValue(QStringLiteral("候选人ID"), tag());
            rs.setValue(QStringLiteral("增选年度"), CDSCandidate->value(QStringLiteral("增选年度")));
            rs.setValue(QStringLiteral("候选人UUID"), CDSCandidate->value(QStringLiteral("候选人UUID")));
            rs.setValue(QStringLiteral("创建时间"), now);
            rs.setValue(QStringLiteral("修改时间"), now);
            if (numbered)
                rs.setValue(kNumber, next);
        });
    }
    CDSCandidate->addHook(db::RecordSetHook::BeforePost, [this](db::RecordSet &) { candidateBeforePost(); });
    CDSCandidate->addFieldHook(QStringLiteral("籍贯省市ID"),
                               [](db::RecordSet &rs, int) { rs.setValue(QStringLiteral("籍贯地区"), QVariant()); });
    CDSCandidate->addFieldHook(QStringLiteral("出生地省市ID"),
                               [](db::RecordSet &rs, int) { rs.setValue(QStringLiteral("出生地地区"), QVariant()); });
    CDSAcadList->addHook(db::RecordSetHook::BeforePost, [this](db::RecordSet &) { acadListBeforePost(); });

    auto stampCandidate = [this](db::RecordSet &, int) { StampBarcode(QStringLiteral("候选人信息条形码"), 1); };
    CDSExtraInfo->addFieldHook(QStringLiteral("主要成就文档"), stampCandidate);
    CDSExtraInfo->addFieldHook(QStringLiteral("成就贡献简介"), stampCandidate);
    const std::pair<const char *, std::pair<const char *, int>> own[] = {
        {"单位审核意见", {"单位审核意见条形码", 2}},
        {"提名院士意见", {"提名院士意见条形码", 3}},
        {"推荐单位意见", {"推荐单位意见条形码", 3}},
        {"遴选部门意见", {"遴选意见条形码", 4}}};
    for (const auto &[watched, stamp] : own) {
        const QString column = QString::fromUtf8(stamp.first);
        const int kind = stamp.second;
        CDSExtraInfo->addFieldHook(QString::fromUtf8(watched), [column, kind](db::RecordSet &rs, int) {
            rs.setValue(column, db::Barcode::make(kind));
        });
    }
}

void TPageCandEdit::StampBarcode(const QString &column, int kind)
{
    if (column == QStringLiteral("候选人信息条形码")) {
        if (CDSCandidate->isEmpty())
            return;
        if (CDSCandidate->state() == db::DataSetState::Browse)
            CDSCandidate->edit();
        CDSCandidate->setValue(column, db::Barcode::make(kind));
        CDSCandidate->post();
        return;
    }
    CDSExtraInfo->setValue(column, db::Barcode::make(kind));
}

void TPageCandEdit::candidateBeforePost()
{
    db::RecordSet &c = *CDSCandidate;
    QVariant subject;
    for (const char *level : {"三级学科ID", "二级学科ID", "一级学科ID"}) {
        const QVariant v = c.value(QString::fromUtf8(level));
        if (!v.isNull()) {
            subject = v;
            break;
        }
    }
    c.setValue(QStringLiteral("学科ID"), subject);
    auto emptyText = [&c](const char *column) {
        const QVariant v = c.value(QString::fromUtf8(column));
        return !v.isNull() && v.toString().isEmpty();
    };
    if (emptyText("机关干部") || emptyText("军队干部") || emptyText("学风道德"))
        Dialogs::error(QStringLiteral("无此类情况的，请在对应情况下方填写“无”；有此类情况的，请在对应情况前的□内划“√”，"
                                      "并在对应情况下方填写相应信息"),
                       this);
    if (emptyText("党政处分"))
        Dialogs::error(QStringLiteral("请先在“无此类情况”或“有此类情况”前的□内划“√”；有此类情况的，需填写何时何处何原因受过何种处分或处理"),
                       this);
}

void TPageCandEdit::acadListBeforePost()
{
    db::RecordSet &a = *CDSAcadList;
    if (a.value(QStringLiteral("提名院士ID")).isNull()) {
        Dialogs::error(QStringLiteral("请选择提名院士！"), this);
        throw db::Abort();
    }
    const QVariant id = a.value(QStringLiteral("ID"));
    if (id.isNull() || id.toLongLong() <= 0)
        a.setValue(QStringLiteral("ID"), QRandomGenerator::global()->bounded(1, 10000001));
    a.setValue(QStringLiteral("修改时间"), QDateTime::currentDateTime());
}

QString TPageCandEdit::translatePostError(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("Field value required."), QStringLiteral("请将字段填写完整"));
    t.replace(QStringLiteral("Field"), QStringLiteral("请检查字段"));
    t.replace(QStringLiteral("must have a value"), QStringLiteral("是否填写完整"));
    t.replace(QStringLiteral("ID"), QString());
    return t;
}

bool TPageCandEdit::hasPendingChanges() const
{
    // a changed row not yet posted counts too: a tick that writes a column posts nothing
    for (db::RecordSet *set : m_sets)
        if (set->updatesPending())
            return true;
    return false;
}

bool TPageCandEdit::ActionSaveUpdate() const
{
    if (hasPendingChanges() || TEName->editModified() || LCBDepartment->editModified())
        return true;
    for (TBaseTab *tab : m_tabs)
        if (tab->ValueModified())
            return true;
    return false;
}

void TPageCandEdit::ActionSaveExecute()
{
    if (!widgets::DataEditor::flushEditors(this))
        return;
    db::Connection &connection = TGlobalData::instance()->connection();
    if (!CDSCandidate->isEmpty()) {
        const QString number = CDSCandidate->field(QStringLiteral("证件号码")).asString();
        if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 是否删除='否' AND ID<>:ID AND 证件号码=:N"),
                              {{QStringLiteral("ID"), tag()}, {QStringLiteral("N"), number}})
                .toInt() >= 1) {
            Dialogs::error(QStringLiteral("身份证件号 %1 已存在，无法保存信息！").arg(number), this);
            return;
        }
    }
    try {
        m_save->save();
        // a shown check follows the saved record
        if (GBCheck->isVisible())
            ActionCheckExecute();
    } catch (const db::Abort &) {
        // the hook that stopped the post has told the user
    } catch (const db::SaveError &e) {
        showFailure(e.set(), e.column());
        // a missing required value gets the editor's wording; any other
        // failure is the engine's own text, below the column and its limit
        const bool required = e.message().startsWith(QStringLiteral("Field '")) &&
                              e.message().endsWith(QStringLiteral("' must have a value"));
        QString engine = e.set() ? db::ConstraintText::withExplanation(e.set()->connection(), e.message(),
                                                                       e.set()->updateTable())
                                 : e.message();
        if (engine == e.message())
            engine = db::EngineErrorText::withExplanation(e.code(), e.message());
        Dialogs::error(required ? translatePostError(e.message()) : engine, this);
    }
}

TBaseTab *TPageCandEdit::tabShowing(const db::RecordSet *set) const
{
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
    if (column.isEmpty())
        return;
    for (const widgets::FieldLink *link : tab->findChildren<widgets::FieldLink *>()) {
        if (link->dataSet() == set && link->field().compare(column, Qt::CaseInsensitive) == 0) {
            if (auto *editor = qobject_cast<QWidget *>(link->parent()); editor && editor->isEnabled()) {
                editor->setFocus();
                return;
            }
        }
    }
}

void TPageCandEdit::ActionCancelExecute() { m_save->cancel(); }

void TPageCandEdit::ActionCheckExecute()
{
    LBCheck->fill(TGlobalData::instance()->connection(), tag(), ActionSaveUpdate());
    if (GBCheck->isVisible())
        return;
    GBCheck->show();
    // opened with room for up to ten lines, never more than half the editor
    const int total = SplitCheck->height();
    const int lines = std::clamp(LBCheck->count(), 3, 10);
    const int wanted = std::min(total / 2, lines * LBCheck->sizeHintForRow(0) + GBCheck->sizeHint().height() -
                                               LBCheck->sizeHint().height() + 2 * LBCheck->frameWidth());
    SplitCheck->setSizes({total - wanted, wanted});
}

void TPageCandEdit::showField(const QString &table, const QString &column, qint64 row)
{
    const db::CandidateTable *known = db::CandidateTables::find(table);
    db::RecordSet *set = known ? dataSet(known->setName) : nullptr;
    if (!set)
        return;
    if (row > 0 && !set->locate(QStringLiteral("ID"), row))
        return;
    // 学科 is worked out from the three levels when the row is posted: the first level is where to start
    const QStringList columns = column == QStringLiteral("学科ID") ? QStringList{QStringLiteral("一级学科ID"), column}
                                                                   : QStringList{column};
    const auto showTabOf = [this](QWidget *widget) {
        for (TBaseTab *tab : m_tabs)
            if (tab == widget || tab->isAncestorOf(widget))
                PCCand->setCurrentIndex(PCCand->indexOf(tab));
    };
    for (const QString &name : columns) {
        for (const widgets::FieldLink *link : findChildren<widgets::FieldLink *>()) {
            auto *editor = qobject_cast<QWidget *>(link->parent());
            if (!editor || link->dataSet() != set || link->field().compare(name, Qt::CaseInsensitive) != 0)
                continue;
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
    for (TBaseTab *tab : m_tabs)
        if (!tab->CloseQuery())
            return false;
    if (!ActionSaveUpdate())
        return true;
    return Dialogs::confirm(QStringLiteral("候选人信息尚未保存，要继续吗？"), this);
}

} // namespace ovra::candidates
