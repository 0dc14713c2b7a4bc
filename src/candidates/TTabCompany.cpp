/*
 * Edits the employer of a candidate: name, address, classification, and the person's posts there.
 * The editors bind to the company row, while the candidate row is read once to decide whether the
 * hospital question appears. A country change enables or disables province and area and empties
 * the province; changes of the displayed company type or ministry show or hide the extra fields.
 * The list of ministries stays closed until TabActived() opens it. One event filter handles area
 * lists, first-click hints and the Delete key.
 */
#include "TTabCompany.h"

#include "DBComboBox.h"
#include "DBLookupComboBox.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "DistrictList.h"
#include "EditorTabRegistration.h"
#include "ErrorReporter.h"
#include "FieldLink.h"
#include "FollowingQuery.h"
#include "LookupKey.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace ovra::candidates {

// A static object, so the tab class is registered during static initialisation, before any tab is
// built.
static const EditorTabRegistration<TTabCompany> registration(30);

using shell::TGlobalData;

namespace {

// Both flags are shared by all instances of the tab, not kept per object. The constructor resets
// them, so each hint can appear once after a tab is built.
bool g_fullNameHintShown = false;
bool g_otherBodyHintShown = false;

QLabel *label(const char *text, QWidget *owner) { return new QLabel(QString::fromUtf8(text), owner); }

} // namespace

bool TTabCompany::fullNameHintShown() { return g_fullNameHintShown; }
bool TTabCompany::otherBodyHintShown() { return g_otherBodyHintShown; }

// Sources and the ministry query come first because the editors bind to them. Only after
// bindDataSets() do company() and the candidate source give a set, so the hook, the hospital test
// and the first refresh calls have to follow it.
TTabCompany::TTabCompany(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    TGlobalData *data = TGlobalData::instance();
    DSCompany = new widgets::DataSource(nullptr, this);
    DSCompany->setObjectName(QStringLiteral("DSCompany"));
    DSCandidate = new widgets::DataSource(nullptr, this);
    DSCandidate->setObjectName(QStringLiteral("DSCandidate"));
    QueryMinistries = new db::RecordSet(data->connection(), this);
    QueryMinistries->setObjectName(QStringLiteral("QueryMinistries"));
    // Lists only the bodies of the chosen category; the parameter has the name of the company
    // column 部门类别ID that supplies its value.
    QueryMinistries->setSql(QStringLiteral("SELECT ID, 编码, 名称\nFROM 视图省市部委\nWHERE 单位部门ID=:部门类别ID\nORDER by 编码"));
    QueryMinistries->setReadOnly(true);
    DSMinistries = new widgets::DataSource(QueryMinistries, this);
    DSMinistries->setObjectName(QStringLiteral("DSMinistries"));
    // Created but not opened here; TabActived() does that, so building the tab does not run this
    // query through an open() call.
    m_ministries = new FollowingQuery(QueryMinistries, QStringLiteral("部门类别ID"), DSCompany, QStringLiteral("部门类别ID"), this);

    auto text = [this](const char *column) {
        auto *edit = new widgets::DBTextEdit(this);
        edit->bind(DSCompany, QString::fromUtf8(column));
        return edit;
    };
    auto lookup = [this](db::RecordSet *list, const char *column) {
        auto *box = new widgets::DBLookupComboBox(this);
        box->setListSource(list, QStringLiteral("ID"), {QStringLiteral("名称")});
        box->bind(DSCompany, QString::fromUtf8(column));
        return box;
    };
    // For columns with a fixed set of answers. Two of these boxes also get the event filter, which
    // lets Delete turn the column back to null, a state none of the items stands for.
    auto fixed = [this](const QStringList &items, const char *column) {
        auto *box = new widgets::DBComboBox(this);
        box->addItems(items);
        box->bind(DSCompany, QString::fromUtf8(column));
        return box;
    };
    const QStringList yesNo{QStringLiteral("是"), QStringLiteral("否")};

    TEFullName = text("全称");
    TEFullName->setFixedWidth(360);
    TEFullName->installEventFilter(this);
    TEShortName = text("简称");
    LCBCountry = lookup(data->QueryCountry, "国家ID");
    LCBProvince = lookup(data->QueryProvince, "省市ID");
    CBArea = new widgets::DBComboBox(this);
    CBArea->setEditable(true);
    CBArea->bind(DSCompany, QStringLiteral("地区"));
    // Lets eventFilter() fill the list on entry, with the areas of the province the row holds at
    // that moment.
    CBArea->installEventFilter(this);
    TEAddress = text("通讯地址");
    TEPostcode = text("邮编");
    TEFax = text("传真");
    TEPhone = text("电话");
    LCBCompanyType = lookup(data->QueryCompanyType, "单位性质ID");
    LEnterpriseKind = label("企业类别*", this);
    CBEnterpriseKind = fixed({QStringLiteral("国有企业"), QStringLiteral("集体所有制企业"), QStringLiteral("私营企业"),
                              QStringLiteral("有限合伙企业"), QStringLiteral("联营企业"), QStringLiteral("外商投资企业"),
                              QStringLiteral("个人独资企业"), QStringLiteral("港澳台投资企业"), QStringLiteral("其他企业")},
                             "企业类别");
    CBEnterpriseKind->installEventFilter(this);
    LCBIndustryType = lookup(data->QueryIndustryType, "产业性质ID");
    LCBMinistriesType = lookup(data->QueryMinistriesType, "部门类别ID");
    LCBMinistries = lookup(QueryMinistries, "所属部门ID");
    LOtherBody = label("请填写：", this);
    TEOtherBody = text("所属部门其他");
    TEOtherBody->installEventFilter(this);
    LHospital = label("是否为医院*", this);
    CBHospital = fixed(yesNo, "是否医院");
    CBHospital->installEventFilter(this);
    TETechPost = text("技术职务");
    TEAdminPost = text("行政职务");
    CBCentralCadre = fixed(yesNo, "是否中管干部");
    // These connections stand after the creation of all editors because the handlers show and hide
    // labels and boxes made further up, and attaching data below can already change the displayed
    // texts.
    connect(LCBCompanyType, &QComboBox::currentTextChanged, this, [this] { cxDBLookupComboBox2PropertiesChange(); });
    connect(LCBMinistries, &QComboBox::currentTextChanged, this, [this] { cxDBLookupComboBox5PropertiesChange(); });

    // ---- layout
    auto *top = new QHBoxLayout;
    top->addWidget(label("全称*", this));
    top->addWidget(TEFullName);
    top->addSpacing(16);
    top->addWidget(label("简称", this));
    top->addWidget(TEShortName, 1);

    auto *unit = new QGroupBox(QStringLiteral("单位信息"), this);
    auto *ug = new QGridLayout(unit);
    ug->addWidget(label("国家*", unit), 0, 0);
    ug->addWidget(LCBCountry, 0, 1);
    ug->addWidget(label("通讯地址*：", unit), 1, 0);
    ug->addWidget(label("省市自治区*", unit), 1, 1, Qt::AlignRight);
    ug->addWidget(LCBProvince, 1, 2);
    ug->addWidget(label("地区", unit), 1, 3, Qt::AlignRight);
    ug->addWidget(CBArea, 1, 4);
    ug->addWidget(label("区县、街道、路、信箱等", unit), 2, 1, Qt::AlignRight);
    ug->addWidget(TEAddress, 2, 2, 1, 3);
    ug->addWidget(label("邮政编码*", unit), 3, 0);
    ug->addWidget(TEPostcode, 3, 1);
    ug->addWidget(label("传真", unit), 3, 3, Qt::AlignRight);
    ug->addWidget(TEFax, 3, 4);
    ug->addWidget(label("固定电话*", unit), 4, 0);
    ug->addWidget(TEPhone, 4, 1);
    ug->setColumnStretch(2, 1);
    ug->setColumnStretch(4, 1);

    auto *kind = new QGroupBox(QStringLiteral("单位分类"), this);
    auto *kg = new QGridLayout(kind);
    kg->addWidget(label("单位性质*", kind), 0, 0);
    kg->addWidget(LCBCompanyType, 0, 1);
    kg->addWidget(LEnterpriseKind, 0, 2);
    kg->addWidget(CBEnterpriseKind, 0, 3);
    kg->addWidget(label("单位产业性质*", kind), 1, 0);
    kg->addWidget(LCBIndustryType, 1, 1);
    kg->addWidget(label("部门类别*", kind), 2, 0);
    kg->addWidget(LCBMinistriesType, 2, 1);
    kg->addWidget(label("单位所属部门*", kind), 3, 0);
    kg->addWidget(LCBMinistries, 3, 1);
    kg->addWidget(LOtherBody, 3, 2);
    kg->addWidget(TEOtherBody, 3, 3);
    kg->addWidget(LHospital, 4, 0);
    kg->addWidget(CBHospital, 4, 1);
    kg->setColumnStretch(1, 1);
    kg->setColumnStretch(3, 1);

    auto *person = new QGroupBox(QStringLiteral("个人信息"), this);
    auto *pg = new QGridLayout(person);
    pg->addWidget(label("技术职务", person), 0, 0);
    pg->addWidget(TETechPost, 0, 1);
    pg->addWidget(label("行政职务", person), 0, 2);
    pg->addWidget(TEAdminPost, 0, 3);
    pg->addWidget(label("是否为中管干部*", person), 1, 0);
    pg->addWidget(CBCentralCadre, 1, 1);
    pg->setColumnStretch(1, 1);
    pg->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(unit);
    layout->addWidget(kind);
    layout->addWidget(person);
    layout->addStretch();

    bindDataSets(dataSets);
    FTabCaption = QStringLiteral("工作单位");
    if (db::RecordSet *set = company()) {
        // The hook is stored in the company set and may be called after the tab is gone. The
        // guarded pointer is null by then and the call does nothing.
        QPointer<TTabCompany> self(this);
        set->addFieldHook(QStringLiteral("国家ID"), [self](db::RecordSet &rs, int) {
            if (self)
                self->OnLCBCountryChange(rs);
        });
    }
    connect(DSCompany, &widgets::DataSource::dataChanged, this, &TTabCompany::followCountry);
    // The row attached above may have been loaded before the connection existed, so its country is
    // applied once by hand.
    followCountry();
    // decided once per opening of the editor
    const db::RecordSet *candidate = DSCandidate->dataSet();
    // The tests run from left to right, so the column is read only from an active set with a row.
    // A 拟提名学部ID of 8 shows the hospital question; any other value, or no candidate row, hides it.
    const bool hospital = candidate && candidate->isActive() && !candidate->isEmpty() &&
                          db::LookupKey::same(candidate->value(QStringLiteral("拟提名学部ID")), 8);
    LHospital->setVisible(hospital);
    CBHospital->setVisible(hospital);
    // Sets the starting visibility, since a text that does not change sends no signal.
    cxDBLookupComboBox2PropertiesChange();
    cxDBLookupComboBox5PropertiesChange();
    g_fullNameHintShown = false;
    g_otherBodyHintShown = false;
}

TTabCompany::~TTabCompany() = default;

db::RecordSet *TTabCompany::company() const { return DSCompany->dataSet(); }

// Opens the ministry list on the first activation. Later activations find it open and leave it
// alone.
void TTabCompany::TabActived(QObject *)
{
    if (!m_ministries->isOpen())
        m_ministries->open();
}

// Touches only the enabled state, never the data, so it can follow every dataChanged. Province and
// area are open for country ID 1 and closed for any other country, a missing set or an empty one.
void TTabCompany::followCountry()
{
    const db::RecordSet *set = company();
    const bool home = set && set->isActive() && !set->isEmpty() &&
                      db::LookupKey::same(set->value(QStringLiteral("国家ID")), 1);
    LCBProvince->setEnabled(home);
    CBArea->setEnabled(home);
}

// Called from the field hook when 国家ID changes. Country 1 keeps the stored province; for any other
// country it no longer fits, so the row goes into editing if it was in Browse and 省市ID becomes
// null.
void TTabCompany::OnLCBCountryChange(db::RecordSet &set)
{
    followCountry();
    if (db::LookupKey::same(set.value(QStringLiteral("国家ID")), 1))
        return;
    if (set.state() == db::DataSetState::Browse)
        set.edit();
    set.setValue(QStringLiteral("省市ID"), QVariant());
}

// Passes a null province when there is no usable row, so the row is never read from an inactive or
// empty set.
void TTabCompany::CBAreaEnter()
{
    const db::RecordSet *set = company();
    DistrictList::fill(CBArea, set && set->isActive() && !set->isEmpty() ? set->value(QStringLiteral("省市ID")) : QVariant());
}

// Compares the displayed name, not the ID, so the literal has to equal the dictionary entry
// exactly. The stored 企业类别 is left as it is when the box is hidden.
void TTabCompany::cxDBLookupComboBox2PropertiesChange()
{
    const bool enterprise = LCBCompanyType->currentText() == QStringLiteral("企业");
    LEnterpriseKind->setVisible(enterprise);
    CBEnterpriseKind->setVisible(enterprise);
}

// Exactly two entries ask for a typed name, one for the military and one for the ministries. Any
// other text, an empty one included, hides the label and the box; what was typed before stays in
// the row.
void TTabCompany::cxDBLookupComboBox5PropertiesChange()
{
    const QString body = LCBMinistries->currentText();
    const bool typed = body == QStringLiteral("军队系统其他（手工填写）") || body == QStringLiteral("部委系统其他（手工填写）");
    LOtherBody->setVisible(typed);
    TEOtherBody->setVisible(typed);
}

void TTabCompany::cxDBTextEdit1MouseDown()
{
    if (g_fullNameHintShown)
        return;
    // Set before the dialog opens, so another press while it is on screen cannot open a second
    // one.
    g_fullNameHintShown = true;
    widgets::Dialogs::warning(QStringLiteral("请填写与公章名称完全一致的单位全称"), this);
}

void TTabCompany::cxDBTextEdit9MouseDown()
{
    if (g_otherBodyHintShown)
        return;
    g_otherBodyHintShown = true;
    // isHidden() asks whether the box itself was hidden, which is what the ministry handler
    // controls, regardless of the state of its parents.
    if (!TEOtherBody->isHidden())
        widgets::Dialogs::warning(QStringLiteral("请手工添加与公章名称完全一致的单位（部门）全称"), this);
}

// Focus and mouse events are only observed and go on to the base class, so the caret and selection
// work as usual. Delete on one of the two boxes is the exception: it is handled here and consumed.
bool TTabCompany::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == CBArea && DistrictList::entered(event))
            widgets::ErrorReporter::run([this] { CBAreaEnter(); }, this);
        break;
    case QEvent::MouseButtonPress:
        if (watched == TEFullName)
            cxDBTextEdit1MouseDown();
        else if (watched == TEOtherBody)
            cxDBTextEdit9MouseDown();
        break;
    case QEvent::KeyPress:
        // the two fixed lists can be emptied with the Delete key
        if ((watched == CBEnterpriseKind || watched == CBHospital) &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            // The cast is valid because watched has just been compared with the two members, both
            // of which are this type.
            auto *box = static_cast<widgets::DBComboBox *>(watched);
            widgets::ErrorReporter::run(
                [this, box] {
                    // The returns below leave only the lambda. The key counts as handled even when
                    // there is no row or nothing to empty.
                    db::RecordSet *set = company();
                    if (!set || !set->isActive() || set->isEmpty())
                        return;
                    // The column is taken from the box itself, so the same code serves both lists.
                    const QString column = box->fieldLink()->field();
                    // An empty column is left alone, otherwise pressing Delete would put an
                    // unchanged row into editing.
                    if (set->isNull(column))
                        return;
                    if (set->state() == db::DataSetState::Browse)
                        set->edit();
                    set->setValue(column, QVariant());
                },
                this);
            return true;
        }
        break;
    default:
        break;
    }
    return TBaseTab::eventFilter(watched, event);
}

} // namespace ovra::candidates
