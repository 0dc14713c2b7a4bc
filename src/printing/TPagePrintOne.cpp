/*
 * Lets the user choose candidates in a grid and turns their nomination papers into documents.
 * Choosing a row stores its id, name and channel and shows the buttons for that candidate's
 * papers; the handlers of those buttons work from the stored values, while the batch takes the
 * marked rows. Single papers, the full set and the saved PDF use the shared office on the page's
 * own thread. Preview and batch run as jobs on a second office session kept by the page, with a
 * progress dialog and a local event loop that ends on the job's finished().
 */
#include "TPagePrintOne.h"

#include "Connection.h"
#include "DBGrid.h"
#include "DeclarationGaps.h"
#include "Dialogs.h"
#include "DocumentPrint.h"
#include "ErrorReporter.h"
#include "FileUtilities.h"
#include "GridSearchBox.h"
#include "GridSelection.h"
#include "IconLists.h"
#include "InstallationConfig.h"
#include "LocalDatabaseKey.h"
#include "NominatingChannel.h"
#include "NominationDocument.h"
#include "NominationPapers.h"
#include "NominationPdfBatchJob.h"
#include "NominationPdfJob.h"
#include "OfficeError.h"
#include "OfficeSession.h"
#include "PaperText.h"
#include "PdfPreviewDialog.h"
#include "RecordSet.h"
#include "SettingValue.h"
#include "TGlobalData.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace ovra::printing {

using shell::TGlobalData;
using widgets::Dialogs;
using widgets::GridColumn;

namespace {

// NominationDocument gets this function itself when it works on the page's thread. For the jobs
// the value is read beforehand, so that the worker needs nothing from TGlobalData.
int nominatingUnitSetting()
{
    return shell::SettingValue::toInteger(TGlobalData::instance()->ReadSetting(QStringLiteral("是否提名单位")));
}

// The office answers slowly; the page waits for it, and any box after that
// gets the normal cursor again.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { release(); }
    // A copy would restore the cursor a second time and take away one that somebody else had set.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    // Qt stacks override cursors, so each one set must be restored exactly once. The flag lets a
    // handler release early and the destructor run afterwards without effect; when an exception
    // leaves the handler, the destructor does the work.
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

QString savedText(const QString &path)
{
    return QStringLiteral("文档已保存：%1").arg(QDir::toNativeSeparators(path));
}

} // namespace

TPagePrintOne::TPagePrintOne(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCandList = new db::RecordSet(data->connection(), this);
    QueryCandList->setSql(QStringLiteral("SELECT *\n  FROM 候选人\n WHERE 是否删除='否'"));
    QueryCandList->setReadOnly(true);

    auto *listBox = new QGroupBox(QStringLiteral("候选人列表"), this);
    auto *listLayout = new QVBoxLayout(listBox);
    DBGrid1 = new widgets::DBGrid(listBox);
    DBGrid1->setMultiSelect(true);
    // with the list, not in the box below: it acts on the marked rows, not on
    // the candidate the box names; above it, so that it stays where it is when the box appears
    btnBatchPdf = new QPushButton(widgets::IconLists::small(QStringLiteral("print")), QStringLiteral("批量生成PDF…"), listBox);
    btnBatchPdf->setObjectName(QStringLiteral("btnBatchPdf"));
    btnBatchPdf->setToolTip(QStringLiteral("为列表中选中的每名候选人生成一份完整提名书 PDF（按住 Ctrl 或 Shift 可选多名）"));
    auto *batchRow = new QHBoxLayout;
    batchRow->addWidget(btnBatchPdf);
    batchRow->addWidget(new widgets::GridSearchBox(DBGrid1, listBox), 1);
    listLayout->addLayout(batchRow);
    listLayout->addWidget(DBGrid1);

    dxLayoutControl1Group2 = new QGroupBox(this);
    auto *buttons = new QGridLayout(dxLayoutControl1Group2);
    // The buttons become children of the box, and the object name is what button() finds them by.
    const auto makeButton = [this](const char *objectName, const QString &caption) {
        auto *b = new QPushButton(widgets::IconLists::small(QStringLiteral("print")), caption, dxLayoutControl1Group2);
        b->setObjectName(QString::fromLatin1(objectName));
        return b;
    };
    btnPrintCover = makeButton("btnPrintCover", QStringLiteral("打印提名书封面"));
    btnPrintAcad = makeButton("btnPrintAcad", QStringLiteral("打印院士意见"));
    btnPrintInfo = makeButton("btnPrintInfo", QStringLiteral("打印个人信息"));
    btnDepSelect = makeButton("btnDepSelect", QStringLiteral("打印部门（单位）推荐意见"));
    btnPrintVouch = makeButton("btnPrintVouch", QStringLiteral("打印单位审核意见"));
    btnPrintSelect = makeButton("btnPrintSelect", QStringLiteral("打印提名意见"));
    btnPrintAll = makeButton("btnPrintAll", QStringLiteral("打印全部"));
    btnPrintAll->setToolTip(QStringLiteral("按提名书的顺序生成该候选人的全部文档"));
    btnPrintPdf = makeButton("btnPrintPdf", QStringLiteral("生成完整提名书（PDF）"));
    btnPrintPdf->setToolTip(QStringLiteral("把全部文档合成一份 PDF 文件，保存在工作文件夹中"));
    btnPreview = makeButton("btnPreview", QStringLiteral("预览"));
    btnPreview->setToolTip(QStringLiteral("生成完整提名书并在程序中显示，可打印或另存为 PDF 文件"));
    buttons->addWidget(btnPrintCover, 0, 0);
    buttons->addWidget(btnPrintAcad, 1, 0);
    buttons->addWidget(btnPrintInfo, 0, 1);
    buttons->addWidget(btnDepSelect, 1, 1);
    buttons->addWidget(btnPrintVouch, 0, 2);
    buttons->addWidget(btnPrintSelect, 1, 2);
    // a row of their own: a fourth column made the page wider than the window
    buttons->addWidget(btnPrintAll, 2, 0);
    buttons->addWidget(btnPrintPdf, 2, 1);
    buttons->addWidget(btnPreview, 2, 2);
    // The buttons fill columns 0 to 2; the empty column 4 takes the spare width, so that they stay
    // together on the left.
    buttons->setColumnStretch(4, 1);

    LabelNote = new QLabel(QStringLiteral("在生成的Word文件中，如果某些栏目中字号太大显示不完全，您可适当调整字号、字符间距、行距等，"
                                          "以便能够完全显示并打印。请不要修改内容，保持打印的内容和提名软件中录入的数据一致。"),
                           this);
    LabelNote->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listBox, 1);
    layout->addWidget(dxLayoutControl1Group2);
    layout->addWidget(LabelNote);

    // Each handler runs inside the ErrorReporter, because an exception such as OfficeError must
    // not pass into Qt's signal delivery. A new button should be connected this way too.
    const auto connectClick = [this](QPushButton *button, void (TPagePrintOne::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { widgets::ErrorReporter::run([this, handler] { (this->*handler)(); }, this); });
    };
    connectClick(btnPrintCover, &TPagePrintOne::btnPrintCoverClick);
    connectClick(btnPrintInfo, &TPagePrintOne::btnPrintInfoClick);
    connectClick(btnPrintVouch, &TPagePrintOne::btnPrintVouchClick);
    connectClick(btnPrintAcad, &TPagePrintOne::btnPrintAcadClick);
    connectClick(btnDepSelect, &TPagePrintOne::btnDepSelectClick);
    connectClick(btnPrintSelect, &TPagePrintOne::btnPrintSelectClick);
    connectClick(btnPrintAll, &TPagePrintOne::btnPrintAllClick);
    connectClick(btnPrintPdf, &TPagePrintOne::btnPrintPdfClick);
    connectClick(btnPreview, &TPagePrintOne::btnPreviewClick);
    connectClick(btnBatchPdf, &TPagePrintOne::btnBatchPdfClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this,
            [this] { widgets::ErrorReporter::run([this] { DBGrid1CellClick(); }, this); });
    // a row reached by the keyboard is chosen as a clicked one: the heading,
    // the buttons and the prints always name the same candidate
    connect(QueryCandList, &db::RecordSet::rowMoved, this, [this] {
        // Row moves while the list is being opened choose nobody, as the grid has no focus and the
        // box is not on screen yet. Once the box shows, each move has to be followed, whatever
        // caused it, or its heading would name another row than the grid.
        if (DBGrid1->hasFocus() || dxLayoutControl1Group2->isVisible())
            widgets::ErrorReporter::run([this] { DBGrid1CellClick(); }, this);
    });

    QueryCandList->open();
    DBGrid1->setSource(QueryCandList,
                       {GridColumn::plain(QStringLiteral("姓名"), 20), GridColumn::plain(QStringLiteral("证件类型")),
                        GridColumn::plain(QStringLiteral("证件号码")), GridColumn::plain(QStringLiteral("性别")),
                        GridColumn::lookup(QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
                                           data->QueryAllDepartment, QStringLiteral("ID"), QStringLiteral("名称"), 20)});
    // Nobody is chosen yet, and the buttons in the box work on the chosen candidate. The box stays
    // hidden until DBGrid1CellClick() has stored one.
    dxLayoutControl1Group2->hide();
}

TPagePrintOne::~TPagePrintOne() = default;

PdfPreviewDialog *TPagePrintOne::previewDialog() const { return m_preview.data(); }

// Looks only inside the button box: an unknown name gives null, and so does "btnBatchPdf", whose
// parent is the list box.
QPushButton *TPagePrintOne::button(const QString &objectName) const
{
    return dxLayoutControl1Group2->findChild<QPushButton *>(objectName);
}

// The candidate stored at the last choice, not a fresh look at the grid's row.
qint64 TPagePrintOne::currentId() const { return m_chosenId; }

// Copies what the prints need from the current row, then fits the box to that candidate. With an
// empty list it returns at once, and an earlier choice stays as it was.
void TPagePrintOne::DBGrid1CellClick()
{
    if (QueryCandList->isEmpty())
        return;
    m_chosenId = QueryCandList->value(QStringLiteral("ID")).toLongLong();
    m_chosenName = PaperText::value(QueryCandList->value(QStringLiteral("姓名")));
    m_chosenChannel = QueryCandList->value(QStringLiteral("提名渠道ID")).toInt();
    dxLayoutControl1Group2->setTitle(QStringLiteral("打印候选人 %1 的资料").arg(m_chosenName));
    dxLayoutControl1Group2->show();
    btnPrintVouch->show();
    const int channel = m_chosenChannel;
    // the buttons of the papers this candidate's document has; the setting matters to other channels only
    const QList<PaperKind> papers = NominationPapers::forChannel(
        channel, channel == nomination::NominatingChannel::Academicians ? 0 : nominatingUnitSetting());
    // The buttons for opinions and recommendations follow the list from forChannel(), so that the
    // page offers the same papers as that list holds for the channel.
    btnPrintAcad->setVisible(papers.contains(NominationPapers::kind<AcademicianOpinionsPaper>()));
    btnDepSelect->setText(channel == nomination::NominatingChannel::SpecialGroup
                              ? QStringLiteral("打印部门（单位）推荐意见")
                              : QStringLiteral("打印学术团体推荐意见"));
    btnDepSelect->setVisible(papers.contains(NominationPapers::kind<RecommendationPaper>()));
    btnPrintSelect->setVisible(papers.contains(NominationPapers::kind<SelectionOpinionPaper>()));
}

// Makes one paper of the given kind for the chosen candidate. A failure is shown under the paper's
// own caption and ends the method; otherwise the paper's note and, if the office could not show
// the document, the place it was saved are put into a single box. When there is nothing to tell,
// no box appears.
void TPagePrintOne::printPaper(PaperKind kind)
{
    TGlobalData *data = TGlobalData::instance();
    const auto paper = NominationPapers::make(kind, *data->QueryTemp, currentId());
    BusyCursor wait;
    const DocumentPrintResult result = DocumentPrint::run(office::OfficeSession::shared(), *data->QueryTemp, paper->job());
    wait.release();
    if (!result.ok) {
        Dialogs::captionedError(paper->errorCaption(), result.errorText, this);
        return;
    }
    QStringList told;
    if (!paper->note().isEmpty())
        told << paper->note();
    if (!result.shown)
        told << savedText(result.savedPath);
    if (!told.isEmpty())
        Dialogs::information(told.join(QLatin1Char('\n')), this);
}

// True without a question when no declaration is missing; otherwise the user's answer decides.
// Handlers call it before any office work, so that a refusal costs nothing.
bool TPagePrintOne::declarationsAccepted()
{
    const QStringList gaps = DeclarationGaps::of(*TGlobalData::instance()->QueryTemp, currentId());
    return gaps.isEmpty() || Dialogs::question(DeclarationGaps::question(m_chosenName, gaps), this);
}

void TPagePrintOne::btnPrintCoverClick() { printPaper(NominationPapers::kind<CoverPaper>()); }
void TPagePrintOne::btnPrintInfoClick()
{
    // Of the single papers only this one asks about missing declarations; the full set, the PDF
    // and the preview ask as well.
    if (declarationsAccepted())
        printPaper(NominationPapers::kind<PersonalInformationPaper>());
}
void TPagePrintOne::btnPrintVouchClick() { printPaper(NominationPapers::kind<UnitReviewPaper>()); }
void TPagePrintOne::btnPrintAcadClick() { printPaper(NominationPapers::kind<AcademicianOpinionsPaper>()); }
void TPagePrintOne::btnDepSelectClick() { printPaper(NominationPapers::kind<RecommendationPaper>()); }
void TPagePrintOne::btnPrintSelectClick() { printPaper(NominationPapers::kind<SelectionOpinionPaper>()); }

void TPagePrintOne::btnPrintAllClick()
{
    if (!declarationsAccepted())
        return;
    NominationDocument document(office::OfficeSession::shared(), *TGlobalData::instance()->QueryTemp, currentId(),
                                nominatingUnitSetting);
    BusyCursor wait;
    const auto outcomes = document.printEach();
    wait.release();
    QStringList told;
    for (const auto &outcome : outcomes) {
        if (!outcome.result.ok) {
            // The first failed paper ends the report with its error alone; notes gathered from the
            // papers before it are not shown.
            Dialogs::captionedError(outcome.errorCaption, outcome.result.errorText, this);
            return;
        }
        if (!outcome.note.isEmpty())
            told << outcome.note;
        if (!outcome.result.shown)
            told << savedText(outcome.result.savedPath);
    }
    if (!told.isEmpty())
        Dialogs::information(told.join(QLatin1Char('\n')), this);
}

void TPagePrintOne::btnPrintPdfClick()
{
    if (!declarationsAccepted())
        return;
    NominationDocument document(office::OfficeSession::shared(), *TGlobalData::instance()->QueryTemp, currentId(),
                                nominatingUnitSetting);
    BusyCursor wait;
    // Runs on the page's thread, so the page does not respond until the PDF is written and there
    // is no cancelling; the preview takes the way through a job instead.
    const auto outcome = document.writePdf(shell::FileUtilities::GetDocumentFolder());
    wait.release();
    if (!outcome.ok) {
        Dialogs::captionedError(outcome.errorCaption, outcome.errorText, this);
        return;
    }
    QStringList told = outcome.notes;
    // Told on every success, since the PDF is only saved and not opened.
    told << QStringLiteral("完整提名书已保存为 PDF 文件：%1").arg(QDir::toNativeSeparators(outcome.path));
    Dialogs::information(told.join(QLatin1Char('\n')), this);
}

// Makes the PDF in a temporary folder through a job, reads it into memory and shows it in a window
// of its own. The method stays in its local event loop until the job has ended, so its local
// objects outlive the worker.
void TPagePrintOne::btnPreviewClick()
{
    if (!declarationsAccepted())
        return;
    TGlobalData *data = TGlobalData::instance();
    // Taken before the event loop runs, so that the preview's title names the candidate the job
    // was started for.
    const QString name = m_chosenName;
    const bool academicians = m_chosenChannel == nomination::NominatingChannel::Academicians;
    // Declared ahead of the job on purpose: locals are destroyed in reverse order, so the worker
    // has ended before the folder is removed with everything in it.
    QTemporaryDir work(shell::WorkFolder::path() + QStringLiteral("/preview-XXXXXX"));
    if (!work.isValid())
        throw office::OfficeError(QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
    // The worker must have a session that nothing else uses meanwhile, so the shared one will not
    // do. It is made on first use and kept for later previews and batches.
    if (!m_previewOffice)
        m_previewOffice = std::make_unique<office::OfficeSession>(QStringLiteral("preview"));
    NominationPdfJob job(*m_previewOffice,
                         {data->connection().path(), shell::LocalDatabaseKey::current(),
                          currentId(), academicians ? 0 : nominatingUnitSetting(), work.path()});

    // the office works on the job's thread; this one shows that and takes 取消
    QProgressDialog progress(QStringLiteral("正在生成完整提名书，请稍候……"), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowTitle(Dialogs::title());
    progress.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching the maximum, though the job may
    // still be at work. The range 0 to 0 shows a busy bar until the first progress report brings a
    // total.
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    connect(&job, &NominationPdfJob::finished, &loop, &QEventLoop::quit);
    // With the dialog as context the function runs on the page's thread, although the worker emits
    // the signal; widgets may be touched only there.
    connect(&job, &NominationPdfJob::progressed, &progress, [&progress](const QString &step, int done, int total) {
        progress.setLabelText(step);
        progress.setMaximum(total);
        progress.setValue(done);
    });
    const auto cancel = [&] {
        // the page waits the moment the ended office needs to let go
        window()->setEnabled(false);
        job.cancel();
    };
    // the button, and Esc, which closes the dialog without the button's signal
    connect(&progress, &QProgressDialog::canceled, &job, cancel);
    connect(&progress, &QDialog::rejected, &job, cancel);
    // Starting before exec() loses nothing: the end of the thread is delivered through this
    // thread's event queue, so even a job that fails at once cannot quit the loop before it runs.
    job.start();
    progress.show();
    loop.exec();
    // Must come before the returns below, or a cancelled preview would leave the window disabled.
    window()->setEnabled(true);
    progress.hide();
    // A cancel ends without a message, even when it came just after the PDF was done; the error a
    // broken-off office leaves in the outcome is not shown either.
    if (job.wasCancelled())
        return;
    const NominationDocument::PdfOutcome &outcome = job.outcome();
    if (!outcome.ok) {
        Dialogs::captionedError(outcome.errorCaption, outcome.errorText, this);
        return;
    }
    QFile file(outcome.path);
    if (!file.open(QIODevice::ReadOnly))
        throw office::OfficeError(QStringLiteral("无法读取文件 %1：%2").arg(outcome.path, file.errorString()));
    // The former preview deletes itself on closing, so at most one made by this page stays open.
    if (m_preview)
        m_preview->close();
    // The dialog gets the bytes and not the path, because the file goes with the temporary folder
    // when this method returns.
    m_preview = new PdfPreviewDialog(file.readAll(), QStringLiteral("%1 - 预览").arg(NominationDocument::pdfBaseName(name)),
                                     QFileInfo(outcome.path).fileName(), window());
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    m_preview->show();
    if (!outcome.notes.isEmpty())
        Dialogs::information(outcome.notes.join(QLatin1Char('\n')), m_preview);
}

// Makes one PDF for each marked row, whichever candidate the box names. All questions come first,
// then the batch runs unattended and a single summary closes it.
void TPagePrintOne::btnBatchPdfClick()
{
    const QList<qint64> ids = widgets::GridSelection::selectedIds(DBGrid1, QueryCandList);
    if (ids.isEmpty()) {
        Dialogs::information(QStringLiteral("请先在候选人列表中选中要生成提名书的候选人（按住 Ctrl 或 Shift 可选多名）。"), this);
        return;
    }
    TGlobalData *data = TGlobalData::instance();
    // one question for all of them, not one per candidate
    QStringList gaps;
    for (qint64 id : ids) {
        const QStringList missing = DeclarationGaps::of(*data->QueryTemp, id);
        if (!missing.isEmpty())
            gaps << QStringLiteral("%1：%2")
                        .arg(PaperText::value(data->connection().scalar(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID = :id"),
                                                                        {{QStringLiteral("id"), id}})),
                             missing.join(QStringLiteral("、")));
    }
    // a box for hundreds of marked candidates still fits on the screen
    constexpr int shownGaps = 10;
    if (gaps.size() > shownGaps) {
        // Counted before the list is cut: with 14 candidates, more is 4, the first 10 lines stay
        // and an eleventh tells of the other 4.
        const int more = int(gaps.size()) - shownGaps;
        gaps = gaps.mid(0, shownGaps);
        gaps << QStringLiteral("……另有 %1 名").arg(more);
    }
    if (!gaps.isEmpty() &&
        !Dialogs::question(QStringLiteral("以下候选人的个人声明尚未填写，提名书中这些栏目将不勾选任何一项：\n%1\n要继续生成吗？")
                               .arg(gaps.join(QLatin1Char('\n'))),
                           this))
        return;
    const QString folder = Dialogs::folderName(QStringLiteral("选择保存提名书 PDF 的文件夹"),
                                               shell::FileUtilities::GetDocumentFolder(), this);
    // An empty name means that the choice of folder was cancelled; no office session has been made
    // for the batch by then.
    if (folder.isEmpty())
        return;

    if (!m_previewOffice)
        m_previewOffice = std::make_unique<office::OfficeSession>(QStringLiteral("preview"));
    // A cancelled preview leaves its abort on this same session, and the batch job does not clear
    // it by itself as NominationPdfJob::start() does.
    m_previewOffice->resetAbort();
    NominationPdfBatchJob job(*m_previewOffice, {data->connection().path(), shell::LocalDatabaseKey::current(),
                                                 ids, nominatingUnitSetting(), folder});
    QProgressDialog progress(QStringLiteral("正在生成提名书 PDF，请稍候……"), QStringLiteral("取消"), 0, int(ids.size()), this);
    progress.setWindowTitle(Dialogs::title());
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    // The dialog must stay when the value reaches the number of candidates; it is hidden below,
    // once the job has ended.
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    connect(&job, &NominationPdfBatchJob::finished, &loop, &QEventLoop::quit);
    connect(&job, &NominationPdfBatchJob::progressed, &progress, [&progress](int done, int total, const QString &name) {
        // The count is of candidates already done, so the one under way is done + 1: after 2 of 5
        // the label reads 3/5. At the end nobody is under way, and after a cancel the label is
        // left alone.
        if (done < total && !progress.wasCanceled())
            progress.setLabelText(QStringLiteral("正在生成 %1 的提名书 PDF（%2/%3）……").arg(name).arg(done + 1).arg(total));
        progress.setValue(done);
    });
    // the candidate under way is finished, then the batch stops
    const auto cancel = [&] {
        job.cancel();
        progress.setLabelText(QStringLiteral("正在完成当前候选人，然后停止……"));
    };
    connect(&progress, &QProgressDialog::canceled, &job, cancel);
    connect(&progress, &QDialog::rejected, &job, cancel);
    job.start();
    progress.show();
    // Also after a cancel the loop goes on until finished(), so the items and the failure are read
    // only when the worker has stopped writing them.
    loop.exec();
    progress.hide();
    // Set only when the batch as a whole broke off, for instance because the database could not be
    // opened; failures of single candidates are counted from the items.
    if (!job.failure().isEmpty()) {
        Dialogs::captionedError(NominationDocument::pdfErrorCaption(), job.failure(), this);
        return;
    }
    // After a cancel there are fewer items than marked candidates, so the summary is given the
    // marked number as well.
    const QString summary = NominationPdfBatch::summary(job.items(), int(ids.size()), 12);
    if (NominationPdfBatch::failedCount(job.items()) > 0)
        Dialogs::warning(summary, this);
    else
        Dialogs::information(summary, this);
}

} // namespace ovra::printing
