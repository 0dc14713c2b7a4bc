// Opening and saving the candidate editor on a maximal record: every list at
// its row limit, a 100 KB photograph and a 200 KB achievements document.
#include "BenchRuns.h"
#include "CandidateFactory.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "DBDateEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "DBGrid.h"
#include "Field.h"
#include "GridSearchBox.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "TBasePage.h"
#include "TGlobalData.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace ovra;

namespace {

// each list table with values for the columns the editor requires
const std::pair<const char *, const char *> kLists[] = {
    {"候选人所属党派", "党派ID = 1"},
    {"候选人主要学历", "学校 = '澄川大学'"},
    {"候选人主要经历", "开始年月 = '2001.3', 结束年月 = '至今', 单位 = '澄川大学'"},
    {"候选人主要兼职", "单位名称 = '澄川学会'"},
    {"候选人科技奖项", "获奖年份 = '2020', 奖项名称 = '科技进步奖'"},
    {"候选人发明专利", "年份 = '2020', 名称 = '一种装置', 专利号 = 'ZL1', 专利类型 = '发明'"},
    {"候选人论文专著", "发表年份 = '2020', 著作名称 = '论文'"},
    {"候选人主要成果", "成果简介 = '成果'"},
    {"候选人社会职务", "单位 = '学会', 类别 = '学术团体'"},
    {"候选人提名院士", "提名院士ID = 1"},
    {"候选人海外经历", "年限 = '1', 单位 = '大学'"}};

// rows of a list at its limit (10 where it has none)
int rowLimit(const QString &table)
{
    for (const nomination::CandidateTable &t : nomination::CandidateTables::all())
        if (t.table == table && t.rowLimit > 0)
            return t.rowLimit;
    return 10;
}

void fillMaximalRecord(db::Connection &c)
{
    db::Transaction t(c);
    for (const auto &[table, required] : kLists) {
        for (int n = 1, limit = rowLimit(QString::fromUtf8(table)); n <= limit; ++n)
            c.exec(QStringLiteral("INSERT INTO %1 (候选人ID, 序号, 增选年度) VALUES (1, :N, '2027')").arg(QString::fromUtf8(table)),
                   {{QStringLiteral("N"), n}});
        c.exec(QStringLiteral("UPDATE %1 SET %2").arg(QString::fromUtf8(table), QString::fromUtf8(required)));
    }
    c.exec(QStringLiteral("UPDATE 候选人补充信息 SET 照片 = :P, 主要成就文档 = :D, 单位审核意见 = :T WHERE 候选人ID = 1"),
           {{QStringLiteral("P"), QByteArray(100 * 1024, '\x42')},
            {QStringLiteral("D"), QByteArray(200 * 1024, '\x17')},
            {QStringLiteral("T"), QString(600, QChar(0x610F))}});
    // every editor of the personal, contact and work-unit tabs holds a value
    c.execScript(QStringLiteral(
        "UPDATE 候选人 SET 籍贯国家ID=1, 籍贯省市ID=1, 籍贯地区='东城区', 出生地国家ID=1, 出生地省市ID=1, 出生地地区='西城区',"
        " 技术职称ID=37, 技术职称其他='主任医师', 一级学科ID=284, 二级学科ID=285, 三级学科ID=286, 专业专长='病理',"
        " 澄川院提名历史='2015,2019', 溪岭院提名历史='2019' WHERE ID=1;"
        "UPDATE 候选人联系信息 SET 移动电话='13800001111', 固定电话='010-65123456', 电子邮箱='a@example.cn',"
        " 通讯地址='北京', 邮政编码='100005', 配偶姓名='周敏', 联系人姓名='陈晓' WHERE 候选人ID=1;"
        "UPDATE 候选人工作单位 SET 全称='澄川大学', 国家ID=1, 省市ID=1, 地区='朝阳区', 单位性质ID=3, 企业类别='国有企业',"
        " 部门类别ID=2, 所属部门ID=62, 所属部门其他='委员会', 是否医院='是', 是否中管干部='否' WHERE 候选人ID=1;"));
    t.commit();
}

// The database that the benchmarks work on, a private copy of the fixture in a temporary folder.
// The order in the constructor matters: the file must be copied and writable before it is opened,
// and open before it is filled.
struct Environment {
    Environment()
    {
        const QString path = dir.filePath(QStringLiteral("bench.mdb"));
        QFile::copy(QStringLiteral(OVRA_FIXTURE_DB), path);
        // QFile::copy carries the permissions of the source over, so a read-only fixture would
        // give a copy that can't be written.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        data.open(path, QStringLiteral("482915"));
        fillMaximalRecord(data.connection());
        widgets::Dialogs::setTestMode(true);
        app::PageCatalog::registerEditorTabs();
    }
    // Declared before data so that it is destroyed after it: the database object goes first, then
    // the folder with its file.
    QTemporaryDir dir;
    shell::TGlobalData data;
};

Environment &environment()
{
    // Built on the first call and shared from then on, so changes saved by one benchmark are there
    // for those that run later. Callers need a running QApplication, which main creates first.
    static Environment e;
    return e;
}

// The page is created without a parent, so the returned pointer is its only owner. The cast is
// valid because the type created is the one cast to. The 1 is the candidate that fillMaximalRecord
// fills.
std::unique_ptr<candidates::TPageCandEdit> openEditor()
{
    return std::unique_ptr<candidates::TPageCandEdit>(static_cast<candidates::TPageCandEdit *>(
        shell::TBasePage::create<candidates::TPageCandEdit>(nullptr, 1)));
}

} // namespace

static void OpenMaximalRecord(benchmark::State &state)
{
    // Called ahead of the loop so that copying and filling the database isn't timed.
    environment();
    for (auto _ : state) {
        auto editor = openEditor();
        // every tab shown once, as the user goes through them
        for (int i = 0; i < editor->pageControl()->count(); ++i)
            editor->pageControl()->setCurrentIndex(i);
        // what the photo and document tabs read when shown
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
        // Asking for the bytes, and not just the field, makes the 100 KB and 200 KB values part of
        // the measured opening.
        benchmark::DoNotOptimize(extra->field(QStringLiteral("照片")).asBytes().size());
        benchmark::DoNotOptimize(extra->field(QStringLiteral("主要成就文档")).asBytes().size());
    }
}
BENCHMARK(OpenMaximalRecord)->Unit(benchmark::kMillisecond);

static void SaveMaximalRecord(benchmark::State &state)
{
    environment();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = openEditor();
        // a change in every row of every list, a new photo and document
        for (db::RecordSet *set : editor->dataSets()) {
            // A set without this column yields a negative index, and the loop condition then skips
            // all its rows.
            const int modified = set->columnIndex(QStringLiteral("修改时间"));
            for (int i = 0; modified >= 0 && i < set->recordCount(); ++i) {
                set->moveTo(i);
                set->edit();
                // The seconds follow the round, so round 7 writes 10:00:07 and round 60 starts
                // again at 10:00:00. Two successive rounds never write the same time.
                set->setValue(modified, QStringLiteral("2026-12-15 10:00:%1").arg(round % 60, 2, 10, QLatin1Char('0')));
                set->post();
            }
        }
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
        extra->edit();
        // The fill byte changes with the round: round 0 uses 0 for the photo and 1 for the
        // document, round 1 uses 1 and 2. Both contents thus differ from those saved just before.
        extra->setValue(QStringLiteral("照片"), QByteArray(100 * 1024, char(round)));
        extra->setValue(QStringLiteral("主要成就文档"), QByteArray(200 * 1024, char(round + 1)));
        extra->post();
        ++round;
        state.ResumeTiming();
        editor->ActionSaveExecute();
        // Stops the timer right after the save, so that the check and the destruction of the
        // editor stay out of the figure.
        state.PauseTiming();
        if (!widgets::Dialogs::shown().empty())
            state.SkipWithError("the save reported an error");
        // Destroyed here on purpose: left to the end of the scope, the editor would go after
        // ResumeTiming and be counted.
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SaveMaximalRecord)->Unit(benchmark::kMillisecond);

// A tab's worth of date boxes bound to the candidate row, and a keystroke in
// another editor of the same row: what the user waits for on opening and typing.
static void FiftyDateBoxes(benchmark::State &state)
{
    environment();
    auto editor = openEditor();
    // Source and editor live outside the loop and so outlast the boxes bound to them, which each
    // iteration's tab deletes as its children.
    widgets::DataSource source(editor->dataSet(QStringLiteral("CDSCandidate")));
    for (auto _ : state) {
        QWidget tab;
        for (int i = 0; i < 50; ++i)
            (new widgets::DBDateEdit(&tab))->bind(&source, QStringLiteral("出生日期"));
        QTest::keyClick(editor->nameEdit(), Qt::Key_X);
        // Cancelled in every iteration so that typed letters don't pile up in the row; the
        // cancelling is part of the measured time.
        editor->ActionCancelExecute();
    }
}
BENCHMARK(FiftyDateBoxes)->Unit(benchmark::kMillisecond);

// The candidate list (候选人列表) opened and painted on 100, 10 000 and 20 000
// complete candidates: what a national body waits for on each visit to the
// page. `of_limit` is the time against what the user may wait (50 ms for
// 10 000, 100 ms for 20 000).
static void OpenCandidateList(benchmark::State &state)
{
    db::Connection &c = environment().data.connection();
    const int wanted = int(state.range(0));
    {
        test::CandidateFactory factory(c, {1024, 1, 5});
        db::Transaction t(c);
        for (qint64 n = c.scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toLongLong(); n < wanted; ++n)
            factory.add(int(n) + 2);
        t.commit();
    }
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<shell::TBasePage> page(shell::TBasePage::create<candidates::TPageCandList>(nullptr, 0));
        page->resize(933, 700);
        page->show();
        QApplication::processEvents();
        seconds += double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    const double limit = wanted <= 10000 ? 0.050 : 0.100;
    state.counters["candidates"] = double(c.scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toLongLong());
    state.counters["of_limit"] = seconds / double(state.iterations()) / limit;
}
BENCHMARK(OpenCandidateList)->Arg(100)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Finding and sorting on the candidate list with 10 000 candidates of varied
// names. Each keystroke of a search and each sort by 姓名 is timed beside the
// same work done by Qt's stock proxy on the same rows (a plain substring of
// the name, a plain text order): ms, base_ms, ratio; `of_limit` is ms against
// what the user may wait (30 ms a keystroke, 50 ms a sort).
namespace {

void listOfTenThousand(db::Connection &c)
{
    {
        test::CandidateFactory factory(c, {1024, 1, 5});
        db::Transaction t(c);
        for (qint64 n = c.scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toLongLong(); n < 10000; ++n)
            factory.add(int(n) + 2);
        t.commit();
    }
    db::Transaction t(c);
    // earlier cases may have added more: the list keeps 10 000
    c.exec(QStringLiteral("UPDATE 候选人 SET 是否删除 = CASE WHEN ID IN (SELECT ID FROM 候选人 ORDER BY ID LIMIT 10000)"
                          " THEN '否' ELSE '是' END"));
    c.exec(QStringLiteral("UPDATE 候选人 SET 姓名 = substr('王李张刘陈杨黄赵吴周徐孙马朱胡林郭何高罗', ID % 20 + 1, 1)"
                          " || substr('伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂', (ID / 20) % 24 + 1, 1)"
                          " || substr('清远华国建文志海', (ID / 480) % 8 + 1, 1)"));
    t.commit();
}

struct ListPage {
    ListPage()
        : page(shell::TBasePage::create<candidates::TPageCandList>(nullptr, 0))
    {
        page->resize(933, 700);
        page->show();
        grid = page->findChild<widgets::DBGrid *>();
        box = page->findChild<widgets::GridSearchBox *>();
        stock.setSourceModel(grid->model() ? static_cast<QSortFilterProxyModel *>(grid->model())->sourceModel() : nullptr);
        stock.setFilterKeyColumn(0);
        QApplication::processEvents();
    }
    std::unique_ptr<shell::TBasePage> page;
    widgets::DBGrid *grid = nullptr;
    widgets::GridSearchBox *box = nullptr;
    QSortFilterProxyModel stock;
};

double msOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void report(benchmark::State &state, double ours, double base, double limitMs)
{
    const double n = double(state.iterations());
    state.counters["ms"] = ours / n;
    state.counters["base_ms"] = base / n;
    state.counters["ratio"] = ours / base;
    state.counters["of_limit"] = ours / n / limitMs;
}

} // namespace

// one keystroke at a time, as "lqy", "zhang" and "110101" are typed and
// taken back, with the grid painted after each
static void SearchKeystroke(benchmark::State &state)
{
    listOfTenThousand(environment().data.connection());
    {
        // typed at once on opening: the rows' search texts are made by this keystroke
        ListPage cold;
        state.counters["cold_first_ms"] = msOf([&] { cold.box->setText(QStringLiteral("l")); QApplication::processEvents(); });
    }
    ListPage list;
    QTest::qWait(1000); // they are made while the user looks at the page
    const QStringList typed = {QStringLiteral("lqy"), QStringLiteral("zhang"), QStringLiteral("110101"), QStringLiteral("李")};
    state.counters["first_ms"] = msOf([&] { list.box->setText(QStringLiteral("l")); QApplication::processEvents(); });
    list.box->clear();
    double ours = 0;
    double base = 0;
    int k = 0;
    for (auto _ : state) {
        const QString &word = typed.at(k % typed.size());
        const int len = k / typed.size() % word.size() + 1;
        const QString text = word.left(len);
        ours += msOf([&] { list.box->setText(text); QApplication::processEvents(); });
        base += msOf([&] { list.stock.setFilterFixedString(text); });
        ++k;
    }
    state.counters["shown"] = list.grid->model()->rowCount();
    report(state, ours, base, 30);
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond);

// a click on 姓名's title, up and down in turn, the grid painted after each
static void SortByName(benchmark::State &state)
{
    listOfTenThousand(environment().data.connection());
    ListPage list;
    QHeaderView *header = list.grid->horizontalHeader();
    // the names' collation keys are made on the first click, once
    state.counters["first_ms"] = msOf([&] { header->setSortIndicator(0, Qt::DescendingOrder); QApplication::processEvents(); });
    double ours = 0;
    double base = 0;
    int k = 0;
    for (auto _ : state) {
        const Qt::SortOrder order = k++ % 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
        ours += msOf([&] { header->setSortIndicator(0, order); QApplication::processEvents(); });
        base += msOf([&] { list.stock.sort(0, order); });
    }
    report(state, ours, base, 50);
}
BENCHMARK(SortByName)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // the next line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
