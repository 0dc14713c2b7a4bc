/*
 * Builds the declaration tab and turns four text columns into tick boxes and memos. A column has
 * three states: blank is undeclared, exactly "无" is no such case, and any other text describes the
 * case. The constructor reads these states once the data sets are bound; after that, clicks drive
 * the row through pairClicked() and singleClicked(), which store the answer with write(). A memo
 * is enabled only while its column's answer is that there is a case.
 */
#include "TTabPromise.h"

#include "DBMemo.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "ErrorReporter.h"
#include "FieldLink.h"
#include "RecordSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ovra::candidates {

static const EditorTabRegistration<TTabPromise> registration(140);

namespace {
const QString kNone = QStringLiteral("无");
}

TTabPromise::TTabPromise(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    DSCandidate = new widgets::DataSource(nullptr, this);
    DSCandidate->setObjectName(QStringLiteral("DSCandidate"));
    // Binding here only names the column; the data sets are handed over further down, and the
    // states of the boxes can be read only after that.
    auto makeMemo = [this](const QString &field) {
        auto *memo = new widgets::DBMemo(this);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setMinimumHeight(50);
        memo->bind(DSCandidate, field);
        return memo;
    };
    auto makeBox = [this](const QString &caption) { return new QCheckBox(caption, this); };
    cxCheckBox5 = makeBox(QStringLiteral("在公务员和参照公务员法管理的党政机关（包括人大、政协、民主党派、社会团体等）任职情况"));
    MemoOffice = makeMemo(QStringLiteral("机关干部"));
    cxCheckBox6 = makeBox(QStringLiteral("在军队系统担任领导干部情况（兼任专业技术职务请注明）"));
    MemoArmy = makeMemo(QStringLiteral("军队干部"));
    cxCheckBox1 = makeBox(QStringLiteral("无此类情况"));
    cxCheckBox2 = makeBox(QStringLiteral("有此类情况（有此类情况的，请填写相应信息）"));
    MemoEthics = makeMemo(QStringLiteral("学风道德"));
    cxCheckBox3 = makeBox(QStringLiteral("无此类情况"));
    cxCheckBox4 = makeBox(QStringLiteral("有此类情况（有此类情况的，需填写何时何处何原因受过何种处分或处理）"));
    MemoSanction = makeMemo(QStringLiteral("党政处分"));

    auto *layout = new QVBoxLayout(this);
    for (auto [box, memo] : {std::pair{cxCheckBox5, MemoOffice}, std::pair{cxCheckBox6, MemoArmy}}) {
        layout->addWidget(box);
        layout->addWidget(memo, 1);
    }
    const std::tuple<QString, QCheckBox *, QCheckBox *, widgets::DBMemo *> groups[] = {
        {QStringLiteral("本人以往违反科学道德情况"), cxCheckBox1, cxCheckBox2, MemoEthics},
        {QStringLiteral("本人受到过党政纪处分（组织处理）的情况"), cxCheckBox3, cxCheckBox4, MemoSanction}};
    for (const auto &[caption, none, some, memo] : groups) {
        auto *group = new QGroupBox(caption, this);
        auto *inner = new QVBoxLayout(group);
        auto *boxes = new QHBoxLayout;
        // The boxes and the memo were made as children of the tab, before the group existed; now
        // the group becomes their parent and owns them.
        none->setParent(group);
        some->setParent(group);
        memo->setParent(group);
        boxes->addWidget(none);
        boxes->addSpacing(24);
        boxes->addWidget(some);
        boxes->addStretch(1);
        inner->addLayout(boxes);
        inner->addWidget(memo, 1);
        layout->addWidget(group, 1);
    }

    bindDataSets(dataSets);
    FTabCaption = QStringLiteral("个人声明");

    // a declaration nobody made shows nothing chosen: a half-ticked single
    // box, a pair with neither ticked, until the user chooses
    for (auto [box, memo] : {std::pair{cxCheckBox5, MemoOffice}, std::pair{cxCheckBox6, MemoArmy}}) {
        if (undeclared(memo)) {
            // Setting this state also makes the box tristate, and in Qt's cycle a click then leads
            // from partial to ticked. singleClicked() relies on that.
            box->setCheckState(Qt::PartiallyChecked);
            box->setToolTip(QStringLiteral("尚未选择"));
            memo->setEnabled(false);
            continue;
        }
        // Stored "无" gives an unticked box and a disabled memo; a description gives a ticked box
        // and an enabled memo.
        box->setChecked(!noCase(memo));
        memo->setEnabled(!noCase(memo));
    }
    for (auto [none, some, memo] : {std::tuple{cxCheckBox1, cxCheckBox2, MemoEthics}, std::tuple{cxCheckBox3, cxCheckBox4, MemoSanction}}) {
        if (undeclared(memo)) {
            none->setChecked(false);
            some->setChecked(false);
            memo->setEnabled(false);
            continue;
        }
        setPair(none, some, memo, noCase(memo));
    }

    // clicked comes from user action and not from setChecked(), so setPair() can tick and untick
    // boxes without starting another write.
    connect(cxCheckBox1, &QCheckBox::clicked, this, &TTabPromise::cxCheckBox1Click);
    connect(cxCheckBox2, &QCheckBox::clicked, this, &TTabPromise::cxCheckBox2Click);
    connect(cxCheckBox3, &QCheckBox::clicked, this, &TTabPromise::cxCheckBox3Click);
    connect(cxCheckBox4, &QCheckBox::clicked, this, &TTabPromise::cxCheckBox4Click);
    connect(cxCheckBox5, &QCheckBox::clicked, this, &TTabPromise::cxCheckBox5Click);
    connect(cxCheckBox6, &QCheckBox::clicked, this, &TTabPromise::cxCheckBox6Click);
}

// A ticked box of a pair cannot be unticked by a click: it ignores the mouse
// and the keyboard until its partner is ticked.
void TTabPromise::setReadOnly(QCheckBox *box, bool readOnly)
{
    box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    box->setProperty("readOnly", readOnly);
}

// A box on which setReadOnly() was never called has no such property and reads as false, so both
// boxes of an undecided pair accept a click.
bool TTabPromise::isReadOnly(const QCheckBox *box) { return box->property("readOnly").toBool(); }

// Exactly one box ends up ticked, and that one is locked while its partner is open to clicks.
void TTabPromise::setPair(QCheckBox *none, QCheckBox *some, widgets::DBMemo *memo, bool noCase)
{
    none->setChecked(noCase);
    setReadOnly(none, noCase);
    some->setChecked(!noCase);
    setReadOnly(some, !noCase);
    memo->setEnabled(!noCase);
}

QString TTabPromise::column(widgets::DBMemo *memo) const { return memo->fieldLink()->field(); }

// Null, empty and all-blank values count alike as undeclared.
bool TTabPromise::undeclared(widgets::DBMemo *memo) const
{
    return memo->fieldLink()->read().toString().trimmed().isEmpty();
}

// The match is exact, without trimming: "无 " with a trailing blank counts as a description.
bool TTabPromise::noCase(widgets::DBMemo *memo) const
{
    const QVariant value = memo->fieldLink()->read();
    return !value.isNull() && value.toString() == kNone;
}

void TTabPromise::write(widgets::DBMemo *memo, const QString &value, bool post)
{
    db::RecordSet *set = DSCandidate->dataSet();
    // a candidate that does not exist has no row to declare on
    if (!set || !set->isActive() || (set->isEmpty() && set->state() == db::DataSetState::Browse))
        return;
    widgets::ErrorReporter::run(
        [&] {
            // A row already being edited or inserted is left in that state; only a browsed one has
            // to be opened before the value can be set.
            if (set->state() == db::DataSetState::Browse)
                set->edit();
            set->setValue(column(memo), value);
            if (post)
                set->post();
        },
        this);
}

// Example: the column holds a description and the user clicks the "none" box. "无" replaces the
// description and is posted, the memo is disabled, and the lock moves to the "none" box.
void TTabPromise::pairClicked(QCheckBox *none, QCheckBox *some, widgets::DBMemo *memo, bool noneClicked)
{
    QCheckBox *clicked = noneClicked ? none : some;
    if (isReadOnly(clicked)) {
        // Should a click reach the locked box all the same, it is ticked again and the row stays
        // untouched.
        clicked->setChecked(true);
        return;
    }
    // the click ticked the box: a change of answer (both are ticked now) or
    // the first answer of an undecided pair
    if (!clicked->isChecked())
        return;
    // "None" is a complete answer and is posted at once. "Some" blanks the column and leaves the
    // row in editing, so that the description can be typed; while the column stays blank it still
    // reads as undeclared.
    write(memo, noneClicked ? kNone : QStringLiteral(""), noneClicked);
    setPair(none, some, memo, noneClicked);
}

void TTabPromise::singleClicked(QCheckBox *box, widgets::DBMemo *memo)
{
    // from nothing chosen the click ticks; from then on two states only
    box->setTristate(false);
    box->setToolTip(QString());
    if (box->isChecked()) {
        // A column without "无" is either blank or already described, so it only needs its memo
        // enabled; writing here would wipe a description.
        if (!noCase(memo)) {
            memo->setEnabled(true);
            return;
        }
        memo->setEnabled(true);
        // Removes the stored "无" so that it does not stand in the memo as text; the row is not
        // posted yet.
        write(memo, QStringLiteral(""), false);
        return;
    }
    // Unticking replaces any description with "无" and posts the row at once.
    write(memo, kNone, true);
    memo->setEnabled(false);
}

} // namespace ovra::candidates
