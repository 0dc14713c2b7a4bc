/*
 * Lets the user edit the achievements document in an outside office program and brings the result
 * back into the candidate's extra record. The edit button hands the stored bytes to
 * AchievementsEditing, which works on a file copy; a timer saves and counts while the editing
 * lasts. It ends either through the office's close and quit events or through CloseQuery when the
 * editor closes, and both ways lead to storeDocument. The working copy is dropped only after the
 * record was posted, and the edit button stays disabled from the click until the editing has ended
 * or been discarded.
 */
#include "TTabWord.h"

#include "AchievementsDocument.h"
#include "AchievementsEditing.h"
#include "AppError.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "EditorTabRegistration.h"
#include "ErrorReporter.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "office/TextDocument.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ovra::candidates {

static const EditorTabRegistration<TTabWord> registration(90);

using printing::AchievementsDocument;
using widgets::Dialogs;

namespace {
const QString kColumn = QStringLiteral("主要成就文档");

} // namespace

TTabWord::TTabWord(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    DSExtraInfo = new widgets::DataSource(nullptr, this);
    DSExtraInfo->setObjectName(QStringLiteral("DSExtraInfo"));
    DSCandidate = new widgets::DataSource(nullptr, this);
    DSCandidate->setObjectName(QStringLiteral("DSCandidate"));

    auto *limits = new QLabel(QStringLiteral("“主要成就和贡献”内容限填写4页，文字不超过3000字（含字母不含空格字符数）。"), this);
    LblHint = new QLabel(QStringLiteral("点击下方按钮可编辑文字内容（请勿调整word页边距），保存关闭后系统将自动调整格式。"), this);
    BtnEdit = new QPushButton(QStringLiteral("单击此按钮编辑“主要成就和贡献”"), this);
    BtnClear = new QPushButton(QStringLiteral("清空当前文档"), this);
    auto *format1 = new QLabel(QStringLiteral("文档格式： 1.标题、正文宋体四号，标题加粗"), this);
    auto *format2 = new QLabel(QStringLiteral("           2.各级标题序号：一级标题“一、XXXXX”；二级标题“(一)XXXXX”"), this);
    auto *format3 = new QLabel(QStringLiteral("           三级标题“1.XXXXXXX”；四级标题（1）XXXXXX”"), this);
    LblCount = new QLabel(this);
    // QLabel by default guesses from the content whether a text is rich text; fixing the format
    // rules that out, also for the count text that is set later.
    for (QLabel *label : {limits, LblHint, format1, format2, format3, LblCount})
        label->setTextFormat(Qt::PlainText);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnEdit);
    buttons->addSpacing(16);
    buttons->addWidget(BtnClear);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(limits);
    layout->addWidget(LblHint);
    layout->addLayout(buttons);
    layout->addSpacing(8);
    layout->addWidget(format1);
    layout->addWidget(format2);
    layout->addWidget(format3);
    layout->addSpacing(8);
    layout->addWidget(LblCount);
    layout->addStretch(1);

    Timer1 = new QTimer(this);
    // Once a minute, in milliseconds. The timer is only started when an editing has begun.
    Timer1->setInterval(60000);

    bindDataSets(dataSets);
    FTabCaption = QStringLiteral("主要成就");

    connect(BtnEdit, &QPushButton::clicked, this, &TTabWord::BtnEditClick);
    connect(BtnClear, &QPushButton::clicked, this, &TTabWord::BtnClearClick);
    connect(Timer1, &QTimer::timeout, this, &TTabWord::Timer1Timer);

    // Made last, since its callbacks use the labels, the button and the timer created above. They
    // hold a bare pointer to this tab, which is why the destructor ends the editing first.
    m_editing = std::make_unique<printing::AchievementsEditing>(
        this, printing::AchievementsEditing::Events{[this](const office::TextStatistics &s) { showCounts(s); },
                                                    [this](const office::TextStatistics &s) { refused(s); },
                                                    [this](const QString &text) { Dialogs::error(text, this); },
                                                    [this] { WordDocClose(); }, [this] { WordAppQuit(); }});
}

// Has to be defined here, where AchievementsEditing is a complete type; the header only declares
// it, and the unique_ptr needs the full type to delete it.
TTabWord::~TTabWord()
{
    // the office must not report to a tab that is gone: an editing the
    // editor did not end is dropped (by the editing's own end)
    m_editing.reset();
}

bool TTabWord::editing() const { return m_editing->editing(); }
bool TTabWord::documentOpen() const { return m_editing->documentOpen(); }
office::OfficeSession *TTabWord::session() const { return m_editing->session(); }
office::TextDocument *TTabWord::document() const { return m_editing->document(); }
const QString &TTabWord::docFile() const { return m_editing->workingCopy(); }

db::RecordSet *TTabWord::extraInfo() const { return DSExtraInfo->dataSet(); }

void TTabWord::showCounts(const office::TextStatistics &s)
{
    CharCount = s.charactersNoBlanks;
    PageCount = s.pages;
    LblCount->setText(AchievementsDocument::statusText(s));
}

void TTabWord::BtnEditClick()
{
    Dialogs::warning(QStringLiteral("由于使用的office版本各有不同，为避免已编辑文档丢失，建议您事先在本地编辑好文档后，"
                                    "在这里进行复制粘贴"),
                     this);
    // Disabled before anything starts, so a second click cannot begin another editing. WordAppQuit
    // and discardEditing enable it again.
    BtnEdit->setEnabled(false);
    const bool started = widgets::ErrorReporter::run(
        [this] {
            db::RecordSet *candidate = DSCandidate->dataSet();
            const QString name = candidate && candidate->isActive() && !candidate->isEmpty()
                                     ? candidate->value(QStringLiteral("姓名")).toString()
                                     : QString();
            db::RecordSet *set = extraInfo();
            const QVariant stored = set && !set->isEmpty() ? set->value(kColumn) : QVariant();
            // A null column, as BtnClearClick leaves it, is passed on as an empty array.
            const QByteArray bytes = db::NullRule::isNull(stored) ? QByteArray() : stored.toByteArray();
            m_editing->start(name, bytes, *shell::TGlobalData::instance()->QueryTemp);
            Timer1->start();
        },
        this);
    if (!started) {
        // nothing half made is left: no office, no working copy; the user may try again
        discardEditing();
    }
}

// Besides refreshing the counts, this periodic save sets what can be recovered: if the office
// dies, WordAppQuit stores the working copy as last saved. Without a result the former counts stay
// on display.
void TTabWord::Timer1Timer()
{
    widgets::ErrorReporter::run(
        [this] {
            if (const auto counts = m_editing->saveAndCount())
                showCounts(*counts);
        },
        this);
}

// Shows the user why a document over the limits was not accepted. Called by the editing's own
// event and by CloseQuery; the editing goes on afterwards.
void TTabWord::refused(const office::TextStatistics &s)
{
    showCounts(s);
    QWidget *main = window();
    // Raising a minimized window does not restore it, so that comes first; otherwise the message
    // could go unseen.
    if (main->isMinimized())
        main->showNormal();
    main->raise();
    main->activateWindow();
    Dialogs::error(AchievementsDocument::overLimitMessage(s), this);
    // the document is in front again for the user to shorten it
    widgets::ErrorReporter::run([this] { m_editing->show(); }, this);
}

void TTabWord::WordDocClose()
{
    // Our office runs without a window of its own: once it shows no document
    // the user has nothing left to quit, so the editing ends here as it would
    // when the office quits.
    bool showsOthers = false;
    // If the query fails, the flag stays false and the editing is ended.
    widgets::ErrorReporter::run([&] { showsOthers = m_editing->showsOtherDocuments(); }, this);
    if (showsOthers)
        return;
    Timer1->stop();
    m_editing->quitOffice();
    WordAppQuit();
}

// Common end of an editing, whether the office quit or its last document was closed. The state and
// the file time are read first, because storeDocument drops the working copy and end() finishes
// the editing they are read from.
void TTabWord::WordAppQuit()
{
    Timer1->stop();
    // gone with the document still open: ended from outside, not closed by the user
    const bool broken = m_editing->documentOpen();
    const QDateTime saved = QFileInfo(m_editing->workingCopy()).lastModified();
    const bool stored = widgets::ErrorReporter::run([this] { storeDocument(); }, this);
    // Runs whether or not storing succeeded, so that the user can start again.
    m_editing->end();
    BtnEdit->setEnabled(true);
    if (broken && !stored)
        Dialogs::error(QStringLiteral("办公软件意外退出，“主要成就和贡献”文档没有正常关闭，也未能存入候选人信息（原因见上一条消息）。"),
                       this);
    else if (broken)
        Dialogs::error(QStringLiteral("办公软件意外退出，“主要成就和贡献”文档没有正常关闭。\n"
                                      "已把文档最后一次保存（%1）时的内容存入候选人信息，此后的修改没有保存下来。"
                                      "请再次编辑文档检查内容，然后保存候选人信息。")
                           .arg(saved.toString(QStringLiteral("HH:mm:ss"))),
                       this);
}

// Moves the working copy into the record. Failures are left to the callers, which both run it
// under ErrorReporter; a failed post therefore skips the drop and the file remains. No bytes means
// the record is not touched.
void TTabWord::storeDocument()
{
    const std::optional<QByteArray> bytes = m_editing->readWorkingCopy();
    if (!bytes)
        return;
    db::RecordSet *set = extraInfo();
    // A set already being edited or inserted into needs no edit() call; only one in Browse does.
    if (set->state() == db::DataSetState::Browse)
        set->edit();
    set->setValue(kColumn, *bytes);
    set->post();
    // only once the record holds it
    m_editing->dropWorkingCopy();
}

// Ends an editing without storing anything: after a failed start, after the answer No, and after
// CloseQuery has stored the document itself.
void TTabWord::discardEditing()
{
    Timer1->stop();
    m_editing->discard();
    BtnEdit->setEnabled(true);
}

// Returns true when the editor may close. With No the record keeps the document it had before the
// editing, since the timer saves only to the working copy.
bool TTabWord::CloseQuery()
{
    if (!editing())
        return true;
    const Dialogs::Answer answer = Dialogs::choose(
        QStringLiteral("“主要成就和贡献”文档正在编辑中，要结束编辑并保存到候选人信息中吗？"), this);
    // the office may have ended while the question was open
    if (!editing())
        return answer != Dialogs::Answer::Cancel;
    switch (answer) {
    case Dialogs::Answer::Cancel:
        return false;
    case Dialogs::Answer::No:
        discardEditing();
        return true;
    case Dialogs::Answer::Yes:
        break;
    }
    // Set only by the last statement of the block, so a refused document and a failure at any step
    // both return false and keep the editor open.
    bool ended = false;
    widgets::ErrorReporter::run(
        [this, &ended] {
            if (m_editing->documentOpen()) {
                const AchievementsDocument::CloseDecision d = m_editing->closeNow();
                if (d.keepOpen) {
                    // Over the limits: the document stays open and the timer keeps running, as it
                    // is stopped only further down.
                    refused(d.stats);
                    return;
                }
                showCounts(d.stats);
            }
            Timer1->stop();
            storeDocument();
            ended = true;
        },
        this);
    if (ended)
        discardEditing(); // the document is stored: only the office is left to end
    return ended;
}

// Stores a null in place of the document after a confirmation. The count text is cleared last, so
// it remains if posting fails.
void TTabWord::BtnClearClick()
{
    if (!Dialogs::question(QStringLiteral("您确定要清空已经填写的主要成就与贡献文档吗？"), this))
        return;
    widgets::ErrorReporter::run(
        [this] {
            db::RecordSet *set = extraInfo();
            if (set->state() == db::DataSetState::Browse)
                set->edit();
            set->setValue(kColumn, QVariant());
            set->post();
            LblCount->clear();
        },
        this);
}

} // namespace ovra::candidates
