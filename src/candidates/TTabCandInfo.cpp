/*
 * Edits the personal data, photo, title, subjects and nomination history of one candidate. Two
 * data sources connect the editors to the candidate row and the extra-info row; they start empty
 * and bindDataSets() attaches the sets. From then on field hooks on the candidate set empty the
 * columns that depend on a changed one, while followCountries() enables or disables the place
 * editors. District lists are filled when their box is entered, and a new photo is converted and
 * posted at once.
 */
#include "TTabCandInfo.h"

#include "BlankRemoval.h"
#include "DBCheckComboBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBImage.h"
#include "DBLookupComboBox.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "EditorTabRegistration.h"
#include "ErrorReporter.h"
#include "DistrictList.h"
#include "Field.h"
#include "FollowingQuery.h"
#include "LookupKey.h"
#include "PhotoConversion.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace ovra::candidates {

// A static object, so the tab class is registered during static initialisation, before any tab is
// built.
static const EditorTabRegistration<TTabCandInfo> registration(10);

using shell::TGlobalData;

namespace {

// Compared with the displayed text of the title list, so it must equal the dictionary entry
// character for character, full-width brackets included.
const QString kManualTitle = QStringLiteral("（手工填写）");

// Country ID 1 is the one for which province and district apply. Any other country closes and
// empties those editors.
bool isHome(const QVariant &country) { return db::LookupKey::same(country, 1); }

// Writes null into the named columns of the current row. A set in Browse is switched to editing
// first; one already being edited or inserted keeps its state. Nothing is posted here, so the
// blanks stay part of the pending change.
void emptyColumns(db::RecordSet &set, std::initializer_list<const char *> columns)
{
    if (set.state() == db::DataSetState::Browse)
        set.edit();
    for (const char *column : columns)
        set.setValue(QString::fromUtf8(column), QVariant());
}

// The table name is pasted into the SQL because a name cannot be a bound parameter, so pass fixed
// names, as both callers do. The list is read once per tab: a year added to the table later
// appears when the next tab is built.
QStringList yearsOf(const QString &table)
{
    db::RecordSet query(TGlobalData::instance()->connection());
    query.setSql(QStringLiteral("SELECT 年 FROM %1 ORDER BY 年").arg(table));
    query.open();
    QStringList years;
    for (; !query.eof(); query.next())
        years << query.field(QStringLiteral("年")).asString();
    return years;
}

// The row stores the ID while the user sees 名称. The list and the bound row are separate: list
// supplies the choices, source and column say where the chosen ID goes.
widgets::DBLookupComboBox *lookup(QWidget *owner, db::RecordSet *list, widgets::DataSource *source,
                                  const char *column)
{
    auto *box = new widgets::DBLookupComboBox(owner);
    box->setListSource(list, QStringLiteral("ID"), {QStringLiteral("名称")});
    box->bind(source, QString::fromUtf8(column));
    return box;
}

QLabel *label(const char *text, QWidget *owner) { return new QLabel(QString::fromUtf8(text), owner); }

} // namespace

// The order of the steps matters. Sources and queries come first because the editors bind to them,
// then bindDataSets() attaches the real sets, and only then can the subject queries open and the
// hooks be added. The two calls at the end bring the editors into line with the row that is
// already loaded.
TTabCandInfo::TTabCandInfo(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    TGlobalData *data = TGlobalData::instance();
    DSCandidate = new widgets::DataSource(nullptr, this);
    DSCandidate->setObjectName(QStringLiteral("DSCandidate"));
    DSExtraInfo = new widgets::DataSource(nullptr, this);
    DSExtraInfo->setObjectName(QStringLiteral("DSExtraInfo"));

    // Each subject list is filtered by the choice one level up: 拟提名学部ID selects the first level,
    // 一级学科ID the second and 二级学科ID the third. The first member of an entry is the address of the
    // class field that receives the query.
    const struct {
        db::RecordSet **query;
        const char *name;
        const char *sql;
        const char *column;
    } subjects[] = {
        {&QuerySubject1, "Subject1",
         "SELECT ID, 学部ID, 编码, 名称, (编码 || ' - ' || 名称) as Name\nFROM 视图一级学科\nWHERE 学部ID=:拟提名学部ID\nORDER BY 编码",
         "拟提名学部ID"},
        {&QuerySubject2, "Subject2",
         "SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name, 父学科ID\nFROM 视图二级学科\nWHERE 父学科ID=:一级学科ID\nORDER BY 编码",
         "一级学科ID"},
        {&QuerySubject3, "Subject3",
         "SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name, 父学科ID\nFROM 视图三级学科\nWHERE 父学科ID=:二级学科ID\nORDER BY 编码",
         "二级学科ID"},
    };
    for (const auto &s : subjects) {
        auto *query = new db::RecordSet(data->connection(), this);
        query->setObjectName(QStringLiteral("Query") + QString::fromLatin1(s.name));
        query->setSql(QString::fromUtf8(s.sql));
        query->setReadOnly(true);
        (new widgets::DataSource(query, this))->setObjectName(QStringLiteral("DS") + QString::fromLatin1(s.name));
        *s.query = query;
        // The SQL parameter and the candidate column have the same name, so one string serves for
        // both. Renaming either means changing the SQL text and the column entry together.
        m_subjects << new FollowingQuery(query, QString::fromUtf8(s.column), DSCandidate, QString::fromUtf8(s.column), this);
    }

    CBSex = new widgets::DBComboBox(this);
    CBSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CBSex->bind(DSCandidate, QStringLiteral("性别"));
    DEBirthday = new widgets::DBDateEdit(this);
    DEBirthday->setButtonsVisible(false, false);
    DEBirthday->bind(DSCandidate, QStringLiteral("出生日期"));
    LCBNation = lookup(this, data->QueryNation, DSCandidate, "民族ID");
    CBIdType = new widgets::DBComboBox(this);
    CBIdType->setEditable(true);
    CBIdType->addItem(QStringLiteral("身份证"));
    CBIdType->bind(DSCandidate, QStringLiteral("证件类型"));
    TEIdNumber = new widgets::DBTextEdit(this);
    TEIdNumber->setTextFilter(&BlankRemoval::apply);
    TEIdNumber->bind(DSCandidate, QStringLiteral("证件号码"));

    // The box starts without items; the event filter installed here fills it on entry, when the
    // province is known. It is editable, so a district that is not in the list can be typed.
    auto area = [this](const char *column) {
        auto *box = new widgets::DBComboBox(this);
        box->setEditable(true);
        box->bind(DSCandidate, QString::fromUtf8(column));
        box->installEventFilter(this);
        return box;
    };
    LCBNativePlaceCountry = lookup(this, data->QueryCountry, DSCandidate, "籍贯国家ID");
    LCBNativePlaceProvince = lookup(this, data->QueryProvince, DSCandidate, "籍贯省市ID");
    CBNativePlaceArea = area("籍贯地区");
    LCBBornPlaceCountry = lookup(this, data->QueryCountry, DSCandidate, "出生地国家ID");
    LCBBornPlaceProvince = lookup(this, data->QueryProvince, DSCandidate, "出生地省市ID");
    CBBornPlaceArea = area("出生地地区");

    IPhoto = new widgets::DBImage(this);
    IPhoto->setFixedSize(120, 160);
    IPhoto->setFrameShape(QFrame::Box);
    IPhoto->setToolTip(QStringLiteral("双击上传证件照*"));
    IPhoto->bind(DSExtraInfo, QStringLiteral("照片"));
    // a double click, or Enter or Space on the focused picture
    connect(IPhoto, &widgets::DBImage::activated, this,
            [this] { widgets::ErrorReporter::run([this] { IPhotoDblClick(); }, this); });

    LCBProfTitle = lookup(this, data->QueryHighProfTitle, DSCandidate, "技术职称ID");
    LOtherTitle = label("请填写：", this);
    TEOtherTitle = new widgets::DBTextEdit(this);
    TEOtherTitle->bind(DSCandidate, QStringLiteral("技术职称其他"));
    // Connected only after the label and the text box exist, because the handler shows or hides
    // both and the list text can change as soon as data is attached.
    connect(LCBProfTitle, &QComboBox::currentTextChanged, this, [this] { LCBProfTitlePropertiesChange(); });

    LCBSubject1 = lookup(this, QuerySubject1, DSCandidate, "一级学科ID");
    LCBSubject2 = lookup(this, QuerySubject2, DSCandidate, "二级学科ID");
    LCBSubject3 = lookup(this, QuerySubject3, DSCandidate, "三级学科ID");
    TESpeciality = new widgets::DBTextEdit(this);
    TESpeciality->setMaxLength(25);
    TESpeciality->bind(DSCandidate, QStringLiteral("专业专长"));
    CCBHistoryA = new widgets::DBCheckComboBox(this);
    CCBHistoryA->setItems(yearsOf(QStringLiteral("字典澄川院提名年份")));
    CCBHistoryA->bind(DSCandidate, QStringLiteral("澄川院提名历史"));
    CCBHistoryB = new widgets::DBCheckComboBox(this);
    CCBHistoryB->setItems(yearsOf(QStringLiteral("字典溪岭院提名年份")));
    CCBHistoryB->bind(DSCandidate, QStringLiteral("溪岭院提名历史"));

    // ---- layout
    auto *personal = new QGridLayout;
    personal->addWidget(label("性别*", this), 0, 0);
    personal->addWidget(CBSex, 0, 1);
    personal->addWidget(label("出生日期（公历）*", this), 0, 2);
    personal->addWidget(DEBirthday, 0, 3);
    personal->addWidget(label("民族*", this), 0, 4);
    personal->addWidget(LCBNation, 0, 5);
    personal->addWidget(label("证件类型*", this), 1, 0);
    personal->addWidget(CBIdType, 1, 1);
    personal->addWidget(label("证件号码*", this), 1, 2);
    personal->addWidget(TEIdNumber, 1, 3, 1, 3);
    for (int c : {1, 3, 5})
        personal->setColumnStretch(c, 1);

    // The editors were created as children of the tab. Adding them to a layout that is installed
    // on the group makes the group their parent, so they are shown, hidden and destroyed with it.
    auto place = [this](const char *title, QWidget *country, QWidget *province, QWidget *district) {
        auto *group = new QGroupBox(QString::fromUtf8(title), this);
        auto *grid = new QGridLayout(group);
        grid->addWidget(label("国家*", group), 0, 0);
        grid->addWidget(country, 0, 1);
        grid->addWidget(label("省市自治区*", group), 0, 2);
        grid->addWidget(province, 0, 3);
        grid->addWidget(label("区县市", group), 0, 4);
        grid->addWidget(district, 0, 5);
        for (int c : {1, 3, 5})
            grid->setColumnStretch(c, 1);
        return group;
    };
    auto *left = new QVBoxLayout;
    left->addLayout(personal);
    left->addWidget(place("籍贯", LCBNativePlaceCountry, LCBNativePlaceProvince, CBNativePlaceArea));
    left->addWidget(place("出生地", LCBBornPlaceCountry, LCBBornPlaceProvince, CBBornPlaceArea));

    auto *photo = new QVBoxLayout;
    photo->addWidget(IPhoto, 0, Qt::AlignHCenter);
    photo->addWidget(label("双击上传证件照*", this), 0, Qt::AlignHCenter);
    photo->addStretch();
    auto *upper = new QHBoxLayout;
    upper->addLayout(left, 1);
    upper->addSpacing(4);
    upper->addLayout(photo);

    auto *title = new QHBoxLayout;
    title->addWidget(label("专业技术职务（职称）*", this));
    title->addWidget(LCBProfTitle, 2);
    title->addWidget(LOtherTitle);
    title->addWidget(TEOtherTitle, 2);

    auto *subjectGroup = new QGroupBox(QStringLiteral("专业信息"), this);
    auto *sg = new QGridLayout(subjectGroup);
    sg->addWidget(label("一级学科*", subjectGroup), 0, 0);
    sg->addWidget(LCBSubject1, 0, 1);
    sg->addWidget(label("二级学科*", subjectGroup), 0, 2);
    sg->addWidget(LCBSubject2, 0, 3);
    sg->addWidget(label("三级学科", subjectGroup), 1, 0);
    sg->addWidget(LCBSubject3, 1, 1);
    sg->addWidget(label("专业专长", subjectGroup), 1, 2);
    sg->addWidget(TESpeciality, 1, 3);
    sg->setColumnStretch(1, 1);
    sg->setColumnStretch(3, 1);

    auto *history = new QGroupBox(QStringLiteral("曾作为两院有效候选人提名"), this);
    auto *hg = new QHBoxLayout(history);
    hg->addWidget(label("中国澄川院", history));
    hg->addWidget(CCBHistoryA, 1);
    hg->addSpacing(16);
    hg->addWidget(label("中国溪岭院", history));
    hg->addWidget(CCBHistoryB, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addLayout(title);
    layout->addWidget(subjectGroup);
    layout->addWidget(history);
    layout->addStretch();

    // Until this call both sources hold no data set, so candidate() would return null. Everything
    // that reads or hooks the row has to stay below it.
    bindDataSets(dataSets);
    FTabCaption = QStringLiteral("基本资料");
    for (FollowingQuery *query : m_subjects)
        query->open();

    if (db::RecordSet *set = candidate()) {
        // The pointer turns null when the tab is destroyed, so a hook that is still in the set
        // then does nothing instead of calling into a deleted object.
        QPointer<TTabCandInfo> self(this);
        const std::pair<const char *, void (TTabCandInfo::*)(db::RecordSet &)> hooks[] = {
            {"拟提名学部ID", &TTabCandInfo::OnPretentDepChange},
            {"一级学科ID", &TTabCandInfo::OnSubject1Change},
            {"二级学科ID", &TTabCandInfo::OnSubject2Change},
            {"籍贯国家ID", &TTabCandInfo::OnNativePlaceCountryChange},
            {"出生地国家ID", &TTabCandInfo::OnBornPlaceCountryChange},
        };
        // the hooks stay with the editor's set, which may outlive this tab
        for (const auto &[column, handler] : hooks)
            set->addFieldHook(QString::fromUtf8(column), [self, handler](db::RecordSet &rs, int) {
                // QPointer offers no ->* operator, so the raw pointer is taken to call through the
                // member function pointer.
                if (self)
                    (self.data()->*handler)(rs);
            });
    }
    // a cancelled or reloaded row brings its own countries
    connect(DSCandidate, &widgets::DataSource::dataChanged, this, &TTabCandInfo::followCountries);
    // Covers the row that was attached before the signal was connected.
    followCountries();
    LCBProfTitlePropertiesChange();
}

TTabCandInfo::~TTabCandInfo() = default;

db::RecordSet *TTabCandInfo::candidate() const { return DSCandidate->dataSet(); }

// Changes only what is enabled and writes no data, so it can run on every dataChanged without
// touching a stored row. With no set, an inactive set or an empty one, ready is false, the country
// is not read and all four editors are disabled.
void TTabCandInfo::followCountries()
{
    const db::RecordSet *set = candidate();
    const bool ready = set && set->isActive() && !set->isEmpty();
    const bool nativeHome = ready && isHome(set->value(QStringLiteral("籍贯国家ID")));
    const bool bornHome = ready && isHome(set->value(QStringLiteral("出生地国家ID")));
    LCBNativePlaceProvince->setEnabled(nativeHome);
    CBNativePlaceArea->setEnabled(nativeHome);
    LCBBornPlaceProvince->setEnabled(bornHome);
    CBBornPlaceArea->setEnabled(bornHome);
}

// A new department invalidates the choice on every subject level, so all three go. If a first,
// second and third subject were chosen, the row holds null in each afterwards, and the first list
// is repainted.
void TTabCandInfo::OnPretentDepChange(db::RecordSet &set)
{
    emptyColumns(set, {"一级学科ID", "二级学科ID", "三级学科ID"});
    LCBSubject1->update();
}

// Emptying runs downwards only: the changed column keeps the new choice and the levels below it
// lose theirs.
void TTabCandInfo::OnSubject1Change(db::RecordSet &set) { emptyColumns(set, {"二级学科ID", "三级学科ID"}); }

void TTabCandInfo::OnSubject2Change(db::RecordSet &set) { emptyColumns(set, {"三级学科ID"}); }

// The editors are switched first, then the data follows. Going from country 1 to country 5
// disables province and district and writes null to both columns; going to country 1 enables them
// and leaves the columns as they are.
void TTabCandInfo::OnNativePlaceCountryChange(db::RecordSet &set)
{
    followCountries();
    if (!isHome(set.value(QStringLiteral("籍贯国家ID"))))
        emptyColumns(set, {"籍贯省市ID", "籍贯地区"});
}

// The birthplace follows the same rule on its own columns, so a change here leaves the values of
// the native place alone.
void TTabCandInfo::OnBornPlaceCountryChange(db::RecordSet &set)
{
    followCountries();
    if (!isHome(set.value(QStringLiteral("出生地国家ID"))))
        emptyColumns(set, {"出生地省市ID", "出生地地区"});
}

// Runs on entry rather than on a province change, so the list reflects the province the row holds
// at that moment. Without a row the list is asked for with a null province.
void TTabCandInfo::CBNativePlaceAreaEnter()
{
    const db::RecordSet *set = candidate();
    DistrictList::fill(CBNativePlaceArea, set && !set->isEmpty() ? set->value(QStringLiteral("籍贯省市ID")) : QVariant());
}

void TTabCandInfo::CBBornPlaceAreaEnter()
{
    const db::RecordSet *set = candidate();
    DistrictList::fill(CBBornPlaceArea, set && !set->isEmpty() ? set->value(QStringLiteral("出生地省市ID")) : QVariant());
}

// Decides by the displayed name, not by the ID. Only visibility changes: text already stored in
// 技术职称其他 stays in the row when another title is picked.
void TTabCandInfo::LCBProfTitlePropertiesChange()
{
    const bool manual = LCBProfTitle->currentText() == kManualTitle;
    LOtherTitle->setVisible(manual);
    TEOtherTitle->setVisible(manual);
}

// The file is chosen and converted before the row is touched, so a cancelled dialog or a refused
// file leaves the data set in the state it had. Cancelling is silent, a refusal is explained.
void TTabCandInfo::IPhotoDblClick()
{
    // the dialog matches without regard to case, so *.JPG files are offered too
    const QString path = widgets::Dialogs::openFileName(
        QStringLiteral("选择照片文件"), QStringLiteral("JPEG 格式图片文件 (*.jpg *.jpeg)"), this);
    if (path.isEmpty())
        return;
    PhotoConversion::Refusal why{};
    const std::optional<QByteArray> bitmap = PhotoConversion::fromJpegFile(path, &why);
    if (!bitmap) {
        // a choice that changes nothing says why
        widgets::Dialogs::warning(PhotoConversion::refusalText(why, path) + QStringLiteral("照片未更换。"), this);
        return;
    }
    // The photo belongs to the extra-info row, not to the candidate row. Without an active set
    // that has a row there is nowhere to store it, and the converted picture is dropped.
    db::RecordSet *extra = DSExtraInfo->dataSet();
    if (!extra || !extra->isActive() || extra->isEmpty())
        return;
    // Editing has to begin before the picture is assigned. A set already being edited or inserted
    // must not be switched again.
    if (extra->state() == db::DataSetState::Browse)
        extra->edit();
    IPhoto->setImageBytes(*bitmap);
    // Posted here, so the photo does not wait for a later save of the tab.
    extra->post();
}

// Only reacts to entry into one of the two district boxes and does not consume the event; the base
// class decides what is returned, so normal focus handling goes on.
bool TTabCandInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (DistrictList::entered(event)) {
        if (watched == CBNativePlaceArea)
            widgets::ErrorReporter::run([this] { CBNativePlaceAreaEnter(); }, this);
        else if (watched == CBBornPlaceArea)
            widgets::ErrorReporter::run([this] { CBBornPlaceAreaEnter(); }, this);
    }
    return TBaseTab::eventFilter(watched, event);
}

} // namespace ovra::candidates
