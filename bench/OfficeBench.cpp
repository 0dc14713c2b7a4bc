// The office: the start of a session (on a new profile, and on a prepared one
// that has run before) and one print-sized fill saved as Word 97.
#include "BenchRuns.h"
#include "FlatOdfFiller.h"
#include "OfficeSession.h"
#include "OfficeTestSupport.h"
#include "TextDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ovra;

namespace {

QString profileFolder(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/ovra/office-") +
           name;
}

// start() until the office answers, plus the first (empty) document it loads
void startSession(benchmark::State &state, bool freshProfile)
{
    const QString name = freshProfile ? QStringLiteral("bench-fresh") : QStringLiteral("bench-prepared");
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("empty.dot"));
    test::writeFlatText(doc, QStringLiteral("<text:p>空</text:p>"));
    if (!freshProfile) { // has run once, as after the first print of an installation
        office::OfficeSession warmUp(name);
        warmUp.start();
    }
    for (auto _ : state) {
        if (freshProfile)
            QDir(profileFolder(name)).removeRecursively();
        office::OfficeSession session(name);
        QElapsedTimer timer;
        timer.start();
        session.start();
        const double started = double(timer.nsecsElapsed()) / 1e9;
        session.openText(doc)->close();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["start_ms"] = started * 1000;
        state.PauseTiming();
        session.quitWithoutSaving();
        state.ResumeTiming();
    }
}

void BM_StartOnNewProfile(benchmark::State &state) { startSession(state, true); }
void BM_StartOnPreparedProfile(benchmark::State &state) { startSession(state, false); }

// Two pages with 40 placeholders, filled in our code, loaded by a running
// office, saved as .doc and closed.
void BM_FillTwoPagesAndSave(benchmark::State &state)
{
    QTemporaryDir dir;
    QString body = QStringLiteral("<text:p>候选人提名书（计时用模板）</text:p>");
    printing::FillPlan plan;
    for (int i = 1; i <= 40; ++i) {
        const QString mark = QStringLiteral("$候$字段%1$").arg(i, 2, 10, QLatin1Char('0'));
        body += QStringLiteral("<text:p>第%1项：%2。说明文字。</text:p>").arg(i).arg(mark);
        plan.placeholders.append({mark, QStringLiteral("填写值%1：张三李四王五").arg(i)});
    }
    const QString templatePath = dir.filePath(QStringLiteral("fill.fodt"));
    test::writeFlatText(templatePath, body);
    QFile templateFile(templatePath);
    templateFile.open(QIODevice::ReadOnly);
    const QByteArray templateXml = templateFile.readAll();
    office::OfficeSession session(QStringLiteral("bench-fill"));
    session.start();
    int run = 0;
    for (auto _ : state) {
        const QString filled = dir.filePath(QStringLiteral("filled%1.fodt").arg(++run));
        QFile f(filled);
        f.open(QIODevice::WriteOnly);
        f.write(printing::FlatOdfFiller::fill(templateXml, plan));
        f.close();
        auto doc = session.openText(filled);
        doc->saveAs(dir.filePath(QStringLiteral("out%1.doc").arg(run)));
        doc->close();
    }
}

} // namespace

BENCHMARK(BM_StartOnNewProfile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));
BENCHMARK(BM_StartOnPreparedProfile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(3));
BENCHMARK(BM_FillTwoPagesAndSave)->Unit(benchmark::kMillisecond)->MinTime(ovra::bench::minTime(3.0));

int main(int argc, char **argv)
{
    qputenv("OVRA_OFFICE_HEADLESS", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
