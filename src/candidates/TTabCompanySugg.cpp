/*
 * Edits the review by the candidate's employer: number of attachment volumes, secrecy grade,
 * secrecy term and the opinion text, all bound to the extra-info row. The candidate row is read
 * once for its nomination channel, which decides whether the term is shown. The grade then
 * controls the term through cxDBComboBox1PropertiesChange(), which runs on text changes, on picks
 * and on field changes. That method writes to the row only after a choice by the user.
 */
#include "TTabCompanySugg.h"

#include "ClearOnDelete.h"
#include "DBComboBox.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "EditorTabRegistration.h"
#include "FieldLink.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "NominatingChannel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ovra::candidates {

static const EditorTabRegistration<TTabCompanySugg> registration(150);

TTabCompanySugg::TTabCompanySugg(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    DSExtraInfo = new widgets::DataSource(nullptr, this);
    DSExtraInfo->setObjectName(QStringLiteral("DSExtraInfo"));
    DSCandidate = new widgets::DataSource(nullptr, this);
    DSCandidate->setObjectName(QStringLiteral("DSCandidate"));

    auto *group = new QGroupBox(QStringLiteral("候选人所在单位审核意见"), this);
    SecrecyRow = new QWidget(group);
    auto *row = new QHBoxLayout(SecrecyRow);
    row->setContentsMargins(0, 0, 0, 0);
    // the number of attachment volumes: the unit review paper of every channel
    // prints "附件共N册，密级情况为：…", so the number and the grade are
    // entered for every channel, the term only where the cover prints it;
    // made first, so Tab reaches it first as it stands first in the row
    Volumes = new widgets::DBTextEdit(SecrecyRow);
    Volumes->setMaximumWidth(60);
    // Takes up to four digits: "12" passes, "12345" does not. The empty text matches as well, so a
    // number can be removed again.
    Volumes->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), Volumes));
    Volumes->bind(DSExtraInfo, QStringLiteral("单位附件册数"));
    cxDBComboBox1 = new widgets::DBComboBox(SecrecyRow);
    cxDBComboBox1->setEditable(true);
    cxDBComboBox1->addItems({QStringLiteral("绝密"), QStringLiteral("机密"), QStringLiteral("秘密"), QStringLiteral("不涉密")});
    cxDBComboBox1->setMinimumWidth(120);
    cxDBComboBox1->bind(DSExtraInfo, QStringLiteral("单位附件密级"));
    ClearOnDelete::install(cxDBComboBox1);
    // Caption, box and unit share this widget, so one setVisible() call on it hides the whole
    // term.
    SecrecyTerm = new QWidget(SecrecyRow);
    auto *term = new QHBoxLayout(SecrecyTerm);
    term->setContentsMargins(0, 0, 0, 0);
    SecrecyYears = new widgets::DBTextEdit(SecrecyTerm);
    SecrecyYears->setMaximumWidth(100);
    SecrecyYears->bind(DSExtraInfo, QStringLiteral("单位密级时限"));
    row->addWidget(new QLabel(QStringLiteral("附件册数："), SecrecyRow));
    row->addWidget(Volumes);
    row->addWidget(new QLabel(QStringLiteral("册"), SecrecyRow));
    row->addSpacing(40);
    row->addWidget(new QLabel(QStringLiteral("密级："), SecrecyRow));
    row->addWidget(cxDBComboBox1);
    row->addSpacing(40);
    term->addWidget(new QLabel(QStringLiteral("密级时限："), SecrecyTerm));
    term->addWidget(SecrecyYears);
    term->addWidget(new QLabel(QStringLiteral("年"), SecrecyTerm));
    row->addWidget(SecrecyTerm);
    row->addStretch(1);

    auto *caption = new QLabel(
        QStringLiteral("审核意见（候选人人事关系所在单位对候选人政治表现、廉洁自律、道德品行等方面出具意见，并对候选人《提名书》及"
                       "附件材料的真实性、准确性以及涉密情况进行审核，限600字以内）"),
        group);
    caption->setWordWrap(true);
    Opinion = new widgets::DBMemo(group);
    // Keep equal to the limit of 600 characters announced in the caption above the box.
    Opinion->setMaxLength(600);
    Opinion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Opinion->bind(DSExtraInfo, QStringLiteral("单位审核意见"));

    auto *inner = new QVBoxLayout(group);
    inner->addWidget(SecrecyRow);
    inner->addWidget(caption);
    inner->addWidget(Opinion, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);

    bindDataSets(dataSets);
    FTabCaption = QStringLiteral("单位意见");
    // a pick is written on activation, after the text changed
    connect(cxDBComboBox1, &QComboBox::currentTextChanged, this, &TTabCompanySugg::cxDBComboBox1PropertiesChange);
    connect(cxDBComboBox1, &QComboBox::activated, this, &TTabCompanySugg::cxDBComboBox1PropertiesChange);
    connect(DSExtraInfo, &widgets::DataSource::fieldChanged, this, &TTabCompanySugg::cxDBComboBox1PropertiesChange);
    // Applies the grade that was loaded by bindDataSets(), before the connections existed.
    cxDBComboBox1PropertiesChange();

    db::RecordSet *candidate = DSCandidate->dataSet();
    const QVariant channel = candidate && candidate->isActive() && !candidate->isEmpty()
                                 ? candidate->value(QStringLiteral("提名渠道ID"))
                                 : QVariant();
    // Without a channel the user is told to set one first, and the term keeps its default
    // visibility. Otherwise only the SpecialGroup channel shows it. The test runs once, so another
    // channel takes effect when the tab is built again.
    if (db::NullRule::isNull(channel))
        widgets::Dialogs::warning(QStringLiteral("请先设置提名渠道"), this);
    else
        SecrecyTerm->setVisible(channel.toInt() == nomination::NominatingChannel::SpecialGroup);
}

// Only the exact text "不涉密" disables the term. Every other text, typed grades and an empty box
// included, leaves it enabled.
void TTabCompanySugg::cxDBComboBox1PropertiesChange()
{
    const bool secret = cxDBComboBox1->currentText() != QStringLiteral("不涉密");
    SecrecyYears->setEnabled(secret);
    // The link gives access to the stored value, which is checked for null so that an already
    // empty term causes no write.
    widgets::FieldLink *link = SecrecyYears->fieldLink();
    // only what the user chose empties the term; showing a stored grade writes nothing
    if (!secret && cxDBComboBox1->editModified() && link->canRead() && !db::NullRule::isNull(link->read())) {
        // The row gets null first, then the box drops the text it shows. Changing from "秘密" with a
        // term of 10 to "不涉密" leaves both empty.
        link->write(QVariant());
        SecrecyYears->clear();
    }
}

} // namespace ovra::candidates
