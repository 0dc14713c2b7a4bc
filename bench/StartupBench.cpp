// Process start of ovra until its splash is painted and until the global
// data (database and lookup lists) is ready, measured from outside.
#include "BenchRuns.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

static void measure(benchmark::State &state, const QByteArray &milestone)
{
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OVRA_STARTUP_PROBE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        // Started before process.start, so creating the process and loading its libraries count
        // towards the time.
        timer.start();
        process.start(QStringLiteral(OVRA_EXECUTABLE), {});
        double seconds = -1;
        // The 5 seconds bound each wait for output, not the whole start; the wait also fails once
        // the process has ended.
        while (process.waitForReadyRead(5000)) {
            bool reached = false;
            // One chunk of output can hold several lines, and the next wait wakes only for new
            // data, so all complete lines are read before waiting again.
            while (process.canReadLine())
                if (process.readLine().trimmed() == milestone)
                    reached = true;
            if (reached) {
                seconds = double(timer.nsecsElapsed()) / 1e9;
                break;
            }
        }
        process.waitForFinished(5000);
        // Still -1 when no line matched the milestone, whether ovra ended early or was silent for
        // 5 seconds.
        if (seconds < 0) {
            state.SkipWithError("ovra did not reach the milestone");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

static void StartUntilSplashPainted(benchmark::State &state) { measure(state, "splash"); }
static void StartUntilGlobalDataReady(benchmark::State &state) { measure(state, "ready"); }
// UseManualTime takes the figure from SetIterationTime, so the wait for the process to end after
// the milestone is not counted.
BENCHMARK(StartUntilSplashPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(10));
BENCHMARK(StartUntilGlobalDataReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(10));

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
