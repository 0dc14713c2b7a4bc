#include "TTabWord.h"

#include "AchievementsDocument.h"
#include "InertDocument.h"
#include "AppError.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "FileUtilities.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "TemplateStore.h"
#include "office/OfficeError.h"
#include "office/OfficeSession.h"
#include "office/TextDocument.h"
#include "PartFile.h"
#include "ExceptionText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ovra::candidates {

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
    Timer1->setInterval(60000);

    bindDataSets(dataSets);
    FTabCaption = QStringLiteral("主要成就");

    connect(BtnEdit, &QPushButton::clicked, this, &TTabWord::BtnEditClick);
    connect(BtnClear, &QPushButton::clicked, this, &TTabWord::BtnClearClick);
    connect(Timer1, &QTimer::timeout, this, &TTabWord::Timer1Timer);
}

TTabWord::~TTabWord()
{
    // the office must not report to a tab that is gone: an editing the
    // editor did not end is dropped
    if (editing())
        discardEditing();
}

db::RecordSet *TTabWord::extraInfo() const { return DSExtraInfo->dataSet(); }

QString TTabWord::workFileName()
{
    m_workFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ovra-edit-XXXXXX"));
    if (!m_workFolder->isValid())
        throw shell::AppError(m_workFolder->errorString());
    db::RecordSet *candidate = DSCandidate->dataSet();
    QString name = candidate && candidate->isActive() && !candidate->isEmpty()
                       ? candidate->value(QStringLiteral("姓名")).toString()
                       : QString();
    // a name is a file name here: nothing in it may reach another folder
    name.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return m_workFolder->filePath(name + QStringLiteral("的主要成就和贡献.doc"));
}

void TTabWord::dropWorkFile()
{
    if (!DocFile.isEmpty())
        QFile::remove(DocFile);
    DocFile.clear();
    m_workFolder.reset();
}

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
    BtnEdit->setEnabled(false);
    const bool started = widgets::ErrorReporter::run(
        [this] {
            DocFile = workFileName();
            db::RecordSet *set = extraInfo();
            const QVariant stored = set && !set->isEmpty() ? set->value(kColumn) : QVariant();
            QByteArray bytes = db::NullRule::isNull(stored) ? QByteArray() : stored.toByteArray();
            if (!bytes.isEmpty()) {
                // it may come from another body: nothing in it may reach outside in the office
                printing::InertDocument::Result inert = printing::InertDocument::make(bytes);
                if (!inert.problem.isEmpty())
                    throw shell::AppError(QStringLiteral("无法打开主要成就文档：%1。").arg(inert.problem));
                bytes = std::move(inert.bytes);
                QString why;
                if (!db::PartFile::write(DocFile, bytes, &why, db::PartFile::Access::Private))
                    throw shell::AppError(why);
            }
            // a private office of its own: the user's other office work and
            // our prints never share it (a busy profile name gets a free one)
            Session = std::make_unique<office::OfficeSession>(QStringLiteral("edit"));
            Session->start();
            if (QFile::exists(DocFile)) {
                WordDoc = Session->openText(DocFile, false);
            } else {
                const QString templateFile = printing::TemplateStore::ExtractTemplate(
                    *shell::TGlobalData::instance()->QueryTemp, QStringLiteral("提名书主要成就"), QStringLiteral(".dot"));
                try {
                    WordDoc = Session->openText(templateFile, true);
                } catch (...) {
                    QFile::remove(templateFile);
                    throw;
                }
                QFile::remove(templateFile);
                WordDoc->saveAs(DocFile);
                WordDoc->applyStandardFormatting();
                WordDoc->save();
            }
            m_documentOpen = true;
            m_closing = false;
            watchDocument();
            WordDoc->show();
            Timer1->start();
        },
        this);
    if (!started) {
        // nothing half made is left: no office, no working copy; the user may try again
        discardEditing();
    }
}

void TTabWord::Timer1Timer()
{
    if (!WordDoc || !m_documentOpen || m_closing)
        return;
    widgets::ErrorReporter::run([this] { showCounts(AchievementsDocument::saveAndCount(*WordDoc)); }, this);
}

bool TTabWord::WordAppDocumentBeforeClose()
{
    // the window was let go already; its document follows it
    if (m_closing)
        return false;
    try {
        const AchievementsDocument::CloseDecision d = AchievementsDocument::beforeClose(*WordDoc);
        if (d.keepOpen) {
            QMetaObject::invokeMethod(this, [this, s = d.stats] { refused(s); }, Qt::QueuedConnection);
            return true;
        }
        m_closing = true;
        QMetaObject::invokeMethod(this, [this, s = d.stats] { showCounts(s); }, Qt::QueuedConnection);
        return false;
    } catch (const std::exception &) {
        // The office could not tidy or count the document (its window may be
        // gone already). The text typed is kept: saved as it stands it is
        // stored when the office lets it go; only when even that fails it
        // stays open. Either way the user hears why.
        const QString text = db::ExceptionText::current();
        bool saved = false;
        try {
            WordDoc->save();
            saved = true;
        } catch (const std::exception &) {
        }
        const QString told = saved ? QStringLiteral("“主要成就和贡献”文档已按当前内容保存，但关闭前未能整理格式和检查篇幅，"
                                                    "请再次打开文档检查。\n") + text
                                   : QStringLiteral("“主要成就和贡献”文档未能保存，仍保持打开。\n") + text;
        QMetaObject::invokeMethod(this, [this, told] { Dialogs::error(told, this); }, Qt::QueuedConnection);
        if (!saved)
            return true;
        m_closing = true;
        return false;
    }
}

void TTabWord::refused(const office::TextStatistics &s)
{
    showCounts(s);
    QWidget *main = window();
    if (main->isMinimized())
        main->showNormal();
    main->raise();
    main->activateWindow();
    Dialogs::error(AchievementsDocument::overLimitMessage(s), this);
    // the document is in front again for the user to shorten it
    if (WordDoc && m_documentOpen)
        widgets::ErrorReporter::run([this] { WordDoc->show(); }, this);
}

void TTabWord::WordDocClose()
{
    m_documentOpen = false;
    // Our office runs without a window of its own: once it shows no document
    // the user has nothing left to quit, so the editing ends here as it would
    // when the office quits.
    bool showsOthers = false;
    widgets::ErrorReporter::run([&] { showsOthers = Session && Session->showsDocuments(); }, this);
    if (showsOthers)
        return;
    quitOffice();
    WordAppQuit();
}

void TTabWord::WordAppQuit()
{
    Timer1->stop();
    widgets::ErrorReporter::run([this] { storeDocument(); }, this);
    endSession();
    BtnEdit->setEnabled(true);
}

void TTabWord::storeDocument()
{
    if (DocFile.isEmpty() || !QFile::exists(DocFile))
        return;
    QFile file(DocFile);
    if (!file.open(QIODevice::ReadOnly))
        throw shell::AppError(file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    db::RecordSet *set = extraInfo();
    if (set->state() == db::DataSetState::Browse)
        set->edit();
    set->setValue(kColumn, bytes);
    set->post();
    dropWorkFile();
}

void TTabWord::watchDocument()
{
    m_guard = std::make_shared<CallbackGuard>();
    Session->watch(*WordDoc, this,
                   {[this, guard = m_guard] {
                        std::lock_guard lock(guard->mutex);
                        return guard->alive && WordAppDocumentBeforeClose();
                    },
                    [this] { WordDocClose(); }, [this] { WordAppQuit(); }});
}

void TTabWord::stopCallbacks()
{
    if (m_guard) {
        std::lock_guard lock(m_guard->mutex);
        m_guard->alive = false;
    }
    m_guard.reset();
    if (Session && WordDoc)
        Session->unwatch(*WordDoc);
}

void TTabWord::endSession()
{
    stopCallbacks();
    WordDoc.reset();
    Session.reset();
    m_documentOpen = false;
    m_closing = false;
}

void TTabWord::quitOffice()
{
    Timer1->stop();
    stopCallbacks();
    if (!Session)
        return;
    try {
        Session->quitWithoutSaving();
    } catch (const office::OfficeError &) {
        // an office that is gone has nothing left to close: the working copy is all there is
    }
}

void TTabWord::discardEditing()
{
    quitOffice();
    endSession();
    dropWorkFile();
    BtnEdit->setEnabled(true);
}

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
    bool ended = false;
    widgets::ErrorReporter::run(
        [this, &ended] {
            if (WordDoc && m_documentOpen) {
                stopCallbacks();
                const AchievementsDocument::CloseDecision d = AchievementsDocument::beforeClose(*WordDoc);
                if (d.keepOpen) {
                    watchDocument();
                    refused(d.stats);
                    return;
                }
                showCounts(d.stats);
                WordDoc->close();
                m_documentOpen = false;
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
