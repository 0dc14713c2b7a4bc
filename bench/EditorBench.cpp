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
#include "Field.h"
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
    for (const db::CandidateTable &t : db::CandidateTables::all())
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

struct Environment {
    Environment()
    {
        const QString path = dir.filePath(QStringLiteral("bench.mdb"));
        QFile::copy(QStringLiteral(OVRA_FIXTURE_DB), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        data.open(path, QStringLiteral("482915"));
        fillMaximalRecord(data.connection());
        widgets::Dialogs::setTestMode(true);
        app::PageCatalog::registerEditorTabs();
    }
    QTemporaryDir dir;
    shell::TGlobalData data;
};

Environment &environment()
{
    static Environment e;
    return e;
}

std::unique_ptr<candidates::TPageCandEdit> openEditor()
{
    return std::unique_ptr<candidates::TPageCandEdit>(static_cast<candidates::TPageCandEdit *>(
        shell::TBasePage::create<candidates::TPageCandEdit>(nullptr, 1)));
}

} // namespace

static void OpenMaximalRecord(benchmark::State &state)
{
    environment();
    for (auto _ : state) {
        auto editor = openEditor();
        // every tab shown once, as the user goes through them
        for (int i = 0; i < editor->pageControl()->count(); ++i)
            editor->pageControl()->setCurrentIndex(i);
        // what the photo and document tabs read when shown
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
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
            const int modified = set->columnIndex(QStringLiteral("修改时间"));
            for (int i = 0; modified >= 0 && i < set->recordCount(); ++i) {
                set->moveTo(i);
                set->edit();
                set->setValue(modified, QStringLiteral("2026-12-15 10:00:%1").arg(round % 60, 2, 10, QLatin1Char('0')));
                set->post();
            }
        }
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
        extra->edit();
        extra->setValue(QStringLiteral("照片"), QByteArray(100 * 1024, char(round)));
        extra->setValue(QStringLiteral("主要成就文档"), QByteArray(200 * 1024, char(round + 1)));
        extra->post();
        ++round;
        state.ResumeTiming();
        editor->ActionSaveExecute();
        state.PauseTiming();
        if (!widgets::Dialogs::shown().empty())
            state.SkipWithError("the save reported an error");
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
    widgets::DataSource source(editor->dataSet(QStringLiteral("CDSCandidate")));
    for (auto _ : state) {
        QWidget tab;
        for (int i = 0; i < 50; ++i)
            (new widgets::DBDateEdit(&tab))->bind(&source, QStringLiteral("出生日期"));
        QTest::keyClick(editor->nameEdit(), Qt::Key_X);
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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
