/*
 * Lets the user read candidates from package files into the local database. One chosen file is
 * opened, planned against the local data and listed with what the import would do to its
 * candidates; several files are imported at once without a list. The open package, its plan and
 * the list belong together: openPackage sets them as its last steps and closePackage clears them
 * in the reverse direction. The buttons' conditions read the same state, so they follow whether a
 * list is open. Errors are left to travel up to ErrorReporter::run in the connected handlers.
 */
#include "TPageReceive.h"

#include "Action.h"
#include "ActionBar.h"
#include "CandidateDifferenceDialog.h"
#include "CandidateDifferences.h"
#include "CandidateLastChange.h"
#include "DBGrid.h"
#include "DialogQuestions.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "GridSelection.h"
#include "ImportPlanTable.h"
#include "ImportPlanner.h"
#include "InstallationConfig.h"
#include "PackageFile.h"
#include "PackageFileDialog.h"
#include "PackageImport.h"
#include "PageProgress.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovra::exchange {

using shell::TGlobalData;
using widgets::Dialogs;
using widgets::GridSelection;
using widgets::GridColumn;

TPageReceive::TPageReceive(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    auto *box = new QGroupBox(QStringLiteral("导入候选人数据（按住Ctrl可多选文件，多选时默认导入每个文件中的全部候选人）"), this);
    auto *boxLayout = new QVBoxLayout(box);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("导入数据文件"), box));
    cxButtonEdit1 = new QLineEdit(box); // shows no text, as the choice may be several files
    cxButtonEdit1->setReadOnly(true);
    btnChoose = new QPushButton(QStringLiteral("选择文件"), box);
    fileRow->addWidget(cxButtonEdit1, 1);
    fileRow->addWidget(btnChoose);
    boxLayout->addLayout(fileRow);
    DBGrid1 = new widgets::DBGrid(box);
    DBGrid1->setMultiSelect(true);
    boxLayout->addWidget(DBGrid1, 1);
    // what the import would do, before 导入 is pressed
    LabelPlan = new QLabel(box);
    LabelPlan->setWordWrap(true);
    LabelPlan->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxLayout->addWidget(LabelPlan);
    progressBar = new QProgressBar(this);
    progressBar->hide();

    // Each action gets what it runs and a condition for being enabled. The conditions ask listOpen
    // first, as the grid has no records behind it until a package is open.
    ActionSelectAll = new widgets::Action(QStringLiteral("全选"), QStringLiteral("check"), this, [this] { ActionSelectAllExecute(); },
                                          [this] { return listOpen() && !GridSelection::allSelected(DBGrid1, QueryCandList); });
    ActionSelectNone = new widgets::Action(QStringLiteral("不选"), QStringLiteral("cancel"), this, [this] { ActionSelectNoneExecute(); },
                                           [this] { return listOpen() && GridSelection::selectedCount(DBGrid1) > 0; });
    ActionImport = new widgets::Action(QStringLiteral("导入"), QStringLiteral("import"), this, [this] { ActionImportExecute(); },
                                       [this] { return listOpen() && GridSelection::selectedCount(DBGrid1) > 0; });
    ActionDifferences = new widgets::Action(QStringLiteral("查看差异…"), QString(), this,
                                            [this] { ActionDifferencesExecute(); }, [this] { return currentReplacing() != nullptr; });
    QHBoxLayout *buttons = widgets::ActionBar::create(this, {ActionSelectAll, ActionSelectNone, ActionDifferences, ActionImport});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addWidget(progressBar);
    layout->addLayout(buttons);

    connect(btnChoose, &QPushButton::clicked, this,
            [this] { widgets::ErrorReporter::run([this] { cxButtonEdit1PropertiesButtonClick(); }, this); });
    // a double click on a candidate that replaces local ones shows what changes
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // The same condition as the button 查看差异…, so a double click on a new candidate does
        // nothing.
        if (currentReplacing())
            widgets::ErrorReporter::run([this] { ActionDifferencesExecute(); }, this);
    });
    // No list is open yet, so all four conditions give false and the buttons start disabled.
    for (widgets::Action *a : {ActionSelectAll, ActionSelectNone, ActionDifferences, ActionImport})
        a->evaluate();
}

// Without this the members would go first and the list, made with this page as its owner, later,
// after the package whose connection it reads through.
TPageReceive::~TPageReceive() { closePackage(); }

bool TPageReceive::listOpen() const { return QueryCandList && QueryCandList->isActive(); }

QString TPageReceive::password() const
{
    // The installation's own database password, given both to opening a single file and to
    // importing several.
    return shell::InstallationConfig::current().databasePassword();
}

// May be called with nothing open: the list is skipped and the rest is reset to what it already
// was. Pointers got from currentReplacing end here, as they point into m_plan.
void TPageReceive::closePackage()
{
    // the list reads through the package's connection: it goes first
    if (QueryCandList) {
        // The grid lets go of the list before it is deleted, so it holds no pointer to a model
        // that is gone.
        DBGrid1->setModel(nullptr);
        delete QueryCandList;
        QueryCandList = nullptr;
    }
    LabelPlan->clear();
    if (m_differenceDialog)
        m_differenceDialog->close(); // it shows a package that is going
    m_plan = ImportPlan();
    m_package.reset();
}

// Works on local variables until the list has opened, and hands them to the members after that. A
// failure before then leaves the page closed, as the former package is given up first.
void TPageReceive::openPackage(const QString &path)
{
    closePackage();
    DialogQuestions questions(this);
    auto package = PackageFile::open(path, password(), [&questions](const QString &name) { return questions.packagePassword(name); });
    // the import's own plan, beside each candidate of the list
    ImportPlan plan = ImportPlanner(TGlobalData::instance()->connection()).planAll(*package);
    // Completes the plan with the times of the last changes. It has to come before the plan is
    // written to its table, from which the list takes 修改时间 and 本地修改时间.
    CandidateLastChange::fill(*package, TGlobalData::instance()->connection(), plan);
    // Written through the package's own connection, because the list's select joins this table
    // with 候选人 there.
    ImportPlanTable::write(package->connection(), plan);
    // only columns the package has and our catalog knows
    QStringList columns{QStringLiteral("c.ID")};
    // A column the package lacks is still selected, as null under its name: without 证件类型 the
    // select holds "NULL AS 证件类型". The grid and currentReplacing can therefore ask for the same
    // names with any package.
    for (const char *c : {"姓名", "性别", "证件类型", "证件号码", "出生日期", "拟提名学部ID", "候选人UUID", "遴选委员会UUID"}) {
        const QString name = QString::fromUtf8(c);
        columns << (package->hasColumn(QStringLiteral("候选人"), name) ? QStringLiteral("c.") + name : QStringLiteral("NULL AS ") + name);
    }
    columns << QStringLiteral("p.导入方式") << QStringLiteral("p.本地姓名") << QStringLiteral("p.修改时间")
            << QStringLiteral("p.本地修改时间");
    auto *list = new db::RecordSet(package->connection(), this);
    // The left join keeps a candidate that has no row in the plan table, with its plan columns
    // null. Rows come in the order in which the package stores them.
    list->setSql(QStringLiteral("select %1 from 候选人 c left join %2 p on p.候选人UUID = c.候选人UUID where c.是否删除 ='否' order by c.rowid")
                     .arg(columns.join(QStringLiteral(", ")), ImportPlanTable::name()));
    list->setReadOnly(true);
    // The list is deleted here, while the local package still exists; the package is destroyed
    // after that, when the exception leaves the method.
    try {
        list->open();
    } catch (...) {
        delete list;
        throw;
    }
    // Moving the pointer does not move the package itself, so the connection the list was given
    // stays where it is.
    m_package = std::move(package);
    QueryCandList = list;
    // the plan's columns first: at the window's smallest size they are in view; 导入方式 as wide as its texts
    DBGrid1->setSource(QueryCandList,
                       {GridColumn::plain(QStringLiteral("姓名"), 8), GridColumn::plain(QStringLiteral("导入方式")),
                        GridColumn::plain(QStringLiteral("本地姓名"), 8), GridColumn::plain(QStringLiteral("修改时间"), 14),
                        GridColumn::plain(QStringLiteral("本地修改时间"), 14), GridColumn::plain(QStringLiteral("性别")),
                        GridColumn::plain(QStringLiteral("证件类型"), 8), GridColumn::plain(QStringLiteral("证件号码"), 18),
                        GridColumn::plain(QStringLiteral("出生日期"), 9),
                        GridColumn::lookup(QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
                                           TGlobalData::instance()->QueryValidDepartment, QStringLiteral("ID"),
                                           QStringLiteral("名称"), 20)});
    // the box above shows no text: the file open is named here, whole, as one may hold several of one name
    LabelPlan->setText(QStringLiteral("数据文件：%1\n").arg(PackageFile::shownPath(path)) + planText(plan));
    // Until this line m_plan is the empty one from closePackage, so currentReplacing finds no
    // entry while the grid is being filled.
    m_plan = plan;
}

CandidateDifferenceDialog *TPageReceive::differenceDialog() const { return m_differenceDialog; }

// Finds the current row's entry by its UUID. The result points into m_plan.entries and must not be
// kept beyond a change of m_plan.
const ImportPlan::Entry *TPageReceive::currentReplacing() const
{
    if (!listOpen() || QueryCandList->recordCount() == 0 || QueryCandList->eof())
        return nullptr;
    // Both sides pass through keyOf, so the comparison does not depend on how the UUID is written
    // in either place.
    const QString key = PackageFile::keyOf(QueryCandList->value(QStringLiteral("候选人UUID")).toString());
    // The first entry with this key decides. It counts as replacing when it has local candidates
    // and no earlierFile; otherwise the answer is null, just as for a key not found.
    for (const ImportPlan::Entry &e : m_plan.entries)
        if (PackageFile::keyOf(e.candidate.uuid) == key)
            return e.local.isEmpty() || !e.earlierFile.isEmpty() ? nullptr : &e;
    return nullptr;
}

void TPageReceive::ActionDifferencesExecute()
{
    // Asked again here, since the method is public and can be called without the button's
    // condition.
    const ImportPlan::Entry *entry = currentReplacing();
    if (!entry)
        return;
    // this candidate alone: the local ones it replaces, as they are now
    ImportPlan one;
    one.file = m_plan.file;
    one.read = true;
    // A copy of the entry, so this small plan does not depend on m_plan.
    one.entries << *entry;
    const auto differences = CandidateDifferences::of(*m_package, TGlobalData::instance()->connection(), one);
    if (m_differenceDialog)
        m_differenceDialog->close();
    // The differences are looked up by the same key as in currentReplacing; a candidate without
    // any gives an empty value.
    m_differenceDialog = new CandidateDifferenceDialog(entry->label(), differences.value(PackageFile::keyOf(entry->candidate.uuid)), this);
    // The dialog deletes itself when closed, and the QPointer then becomes null, which is what the
    // tests of m_differenceDialog rely on.
    m_differenceDialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the dialog lives on after this method and has to be on the heap.
    m_differenceDialog->open();
}

// Builds the text from the plan alone. With three entries, one new and two replacing, it says 3
// 名候选人, 新增 1 名 and 替换 2 名, followed by any warning and the committee's text.
QString TPageReceive::planText(const ImportPlan &plan)
{
    // A refused plan shows its reason and nothing else, as the counts would promise an import that
    // does not take place.
    if (!plan.refusal.isEmpty())
        return QStringLiteral("不能导入：%1").arg(plan.refusal);
    QString candidates = QStringLiteral("数据文件中有 %1 名候选人：新增 %2 名")
                             .arg(plan.entries.size())
                             .arg(plan.count(ImportPlan::Action::New));
    // With none to replace the whole clause is left out. The hint about answering for all at once
    // appears from two on, as one candidate brings one question.
    if (const int replacing = plan.count(ImportPlan::Action::Replace))
        candidates += QStringLiteral("，替换本地证件号码相同的候选人 %1 名（导入时逐一询问是否替换%2）")
                          .arg(replacing)
                          .arg(replacing > 1 ? QStringLiteral("，可选“全部是”或“全部否”一并作答") : QString()) +
                      QStringLiteral("；双击其中一名或按“查看差异…”可看替换将改变什么");
    // Names of candidates whose local data is newer; they get a warning of their own because
    // replacing them loses local changes.
    QStringList newer;
    for (const ImportPlan::Entry &e : plan.entries)
        if (e.localNewer())
            newer << e.candidate.name;
    if (!newer.isEmpty())
        candidates += QStringLiteral("。\n注意：%1 的本地数据比数据文件中的新，替换将丢失本地的修改").arg(newer.join(QStringLiteral("、")));
    QString committee = plan.committee.text();
    if (plan.committee.offered)
        committee += QStringLiteral("导入时询问是否导入。");
    return candidates + QStringLiteral("。\n") + committee;
}

// The closing message of both ways to import. The line about the backup is added when the result
// names one.
void TPageReceive::importDone(const PackageImport::Result &result)
{
    QString text = PackageImport::doneText(result);
    if (!result.backup.isEmpty())
        text += QStringLiteral("\n导入前的数据已备份到 %1").arg(QDir::toNativeSeparators(result.backup));
    Dialogs::information(text, this);
}

// An empty choice means the dialog was cancelled, and the package now open stays open.
void TPageReceive::cxButtonEdit1PropertiesButtonClick()
{
    const QStringList files = PackageFileDialog::openFiles(this);
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        if (!QFileInfo(files.first()).isFile()) {
            Dialogs::error(QStringLiteral("找不到要导入的数据文件！"), this);
            return;
        }
        // openPackage may fail after it has set the members, for instance while the grid is set
        // up, so they are cleared here before the error goes on.
        try {
            openPackage(files.first());
        } catch (...) {
            closePackage();
            throw; // shown in the error box; the list stays empty
        }
        return;
    }
    // several files: every candidate of each, the questions per file
    closePackage();
    // The importer is given the questions and the progress, so both are declared before it and are
    // destroyed after it.
    DialogQuestions questions(this);
    PageProgress progress(progressBar);
    PackageImport importer(TGlobalData::instance()->connection(), questions);
    importer.setProgress(&progress);
    const auto result = importer.importFiles(files, password());
    importDone(result);
}

void TPageReceive::ActionSelectAllExecute() { GridSelection::selectAll(DBGrid1, QueryCandList); }

void TPageReceive::ActionSelectNoneExecute() { GridSelection::selectNone(DBGrid1); }

// Relies on an open package, which the button's condition ensures through listOpen. The selection
// is read before anything closes the list.
void TPageReceive::ActionImportExecute()
{
    // a package's candidates are known by their UUID; its IDs may repeat
    const QStringList uuids = GridSelection::selectedTexts(DBGrid1, QueryCandList, QStringLiteral("候选人UUID"));
    DialogQuestions questions(this);
    PageProgress progress(progressBar);
    PackageImport importer(TGlobalData::instance()->connection(), questions);
    importer.setProgress(&progress);
    const auto result = importer.importCandidates(*m_package, uuids);
    importDone(result);
    // The plan and the list describe the local data before the import, so they are dropped once it
    // is done. If the import throws, this is not reached and the list stays with its selection.
    closePackage();
}

} // namespace ovra::exchange
