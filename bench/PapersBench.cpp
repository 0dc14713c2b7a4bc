// Each paper of the nomination document for a maximal candidate (every column
// and list at its full size, a real achievements document) with a warm
// office, beside the office's own load and save of the filled result: from
// the same input format (the filled document as flat XML, as our path gives
// the office) and, for reference, from the .doc. The whole document as one PDF beside
// the office's own load and PDF export of the same bound flat document.
// The machine's speed drifts over a run, so PaperVsOffice and PdfVsOffice
// time ours and the office's own work in turn, iteration by iteration, and
// report the ratio of the two sums ("ratio"); the single timings stay for
// reference. BatchVsSingles sets four candidates' PDFs made as one batch
// beside the same four made one by one.
#include "BenchRuns.h"
#include "Connection.h"
#include "DocumentPrint.h"
#include "FlatOdfBinder.h"
#include "NominationDocument.h"
#include "NominationPapers.h"
#include "NominationPdfBatch.h"
#include "OfficeSession.h"
#include "PaperFixture.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "TextDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include <benchmark/benchmark.h>

using namespace ovra;
using printing::NominationPapers;
using printing::PaperKind;

namespace {

// every paper there is; the benchmarks' argument is its place here
const QList<PaperKind> &papers()
{
    static const QList<PaperKind> all = NominationPapers::all();
    return all;
}

struct Fixture {
    test::TestDatabase files;
    std::unique_ptr<db::Connection> db = files.delivered();
    db::RecordSet query{*db};
    office::OfficeSession session{QStringLiteral("bench-papers")};
    QTemporaryDir out;
    qint64 academicians = 0;
    qint64 association = 0;
    QStringList filledDoc;  // the saved result of each paper
    QStringList filledFlat; // the same, as flat XML
    QString boundFlat;     // the whole document of the association's candidate, as flat XML

    Fixture()
    {
        session.start();
        test::PaperFixture fixture(*db);
        academicians = fixture.addMaximal(1, 1);
        association = fixture.addMaximal(2, 2);
        const QByteArray document = achievementsDocument();
        fixture.setAchievementsDocument(academicians, document);
        fixture.setAchievementsDocument(association, document);
        fixture.setGroup(QStringLiteral("{CCCCCCCC-2222-3333-4444-555555555555}"), 25, members());
        fixture.assign(association, QStringLiteral("{CCCCCCCC-2222-3333-4444-555555555555}"), 20);
        for (int i = 0; i < papers().size(); ++i) {
            const auto result = print(papers().at(i));
            if (!result.ok)
                throw std::runtime_error(result.errorText.toStdString());
            filledDoc << result.savedPath;
            // the filled document itself, not read back from the .doc: Word's
            // format drops what it cannot hold (tables kept from breaking
            // between rows), and the office lays out the poorer copy faster
            filledFlat << out.filePath(QStringLiteral("filled%1.fodt").arg(i));
            const auto p = paper(papers().at(i));
            auto filled = printing::DocumentPrint::open(session, printing::DocumentPrint::fill(query, p->job()));
            filled->saveAs(filledFlat.last(), office::TextFormat::FlatOdf);
            filled->close();
        }
        boundFlat = bindWholeDocument();
    }
    static QList<std::tuple<QString, int, int>> members()
    {
        QList<std::tuple<QString, int, int>> m;
        for (int k = 1; k <= 20; ++k)
            m.append({QStringLiteral("委员%1").arg(k), k, k % 3 == 0 ? 37 : 1});
        return m;
    }
    // a Word document of two pages of text, stored as the achievements tab stores it
    QByteArray achievementsDocument()
    {
        QString body;
        for (int i = 0; i < 40; ++i)
            body += QStringLiteral("<text:p>第%1段：候选人在病理学领域的主要学术成就与贡献，包括新的分型方法和临床应用。</text:p>").arg(i + 1);
        const QString source = out.filePath(QStringLiteral("a.fodt"));
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
                               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                               "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>%1"
                               "</office:text></office:body></office:document>")
                    .arg(body)
                    .toUtf8());
        f.close();
        auto document = session.openText(source, true);
        const QString doc = out.filePath(QStringLiteral("a.doc"));
        document->saveAs(doc);
        document->close();
        QFile d(doc);
        d.open(QIODevice::ReadOnly);
        return d.readAll();
    }
    // The bound flat document of every paper with the achievements document
    // pasted, as the PDF is exported from.
    QString bindWholeDocument()
    {
        QList<QByteArray> xml;
        QList<printing::FillPlan::Document> documents;
        printing::NominationDocument whole(session, query, association, [] { return 0; });
        for (PaperKind kind : whole.papers()) {
            auto paper = NominationPapers::make(kind, query, association);
            const auto filled = printing::DocumentPrint::fill(query, paper->job());
            xml << filled.xml;
            documents << filled.documents;
        }
        QSet<QString> pasted;
        for (const auto &d : documents)
            pasted.insert(d.bookmark);
        const QString bound = out.filePath(QStringLiteral("bound.fodt"));
        QFile f(bound);
        f.open(QIODevice::WriteOnly);
        f.write(printing::FlatOdfBinder::bind(xml, pasted));
        f.close();
        auto document = session.openText(bound, true);
        for (int i = 0; i < documents.size(); ++i) {
            const QString path = out.filePath(QStringLiteral("pasted%1.doc").arg(i));
            QFile p(path);
            p.open(QIODevice::WriteOnly);
            p.write(documents.at(i).bytes);
            p.close();
            document->insertDocumentAtBookmark(documents.at(i).bookmark, path);
        }
        const QString flat = out.filePath(QStringLiteral("whole.fodt"));
        document->saveAs(flat, office::TextFormat::FlatOdf);
        document->close();
        return flat;
    }
    // a paper of the association's document on its candidate, any other on the academicians'
    std::unique_ptr<printing::CandidatePaper> paper(PaperKind kind)
    {
        const bool associations =
            NominationPapers::forChannel(nomination::NominatingChannel::ScienceAssociation, 0).contains(kind);
        return NominationPapers::make(kind, query, associations ? association : academicians);
    }
    printing::DocumentPrintResult print(PaperKind kind)
    {
        const auto p = paper(kind);
        return printing::DocumentPrint::run(session, query, p->job(out.path() + QLatin1Char('/')));
    }
    static Fixture &get()
    {
        static Fixture f;
        return f;
    }
};

void Paper(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const PaperKind kind = papers().at(state.range(0));
    for (auto _ : state) {
        const auto result = f.print(kind);
        if (!result.ok) {
            state.SkipWithError(result.errorText.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        QFile::remove(result.savedPath);
        state.ResumeTiming();
    }
}

// What the office itself needs for the same document: open the filled
// result hidden and store it as .doc.
void loadAndSave(benchmark::State &state, const QString &source)
{
    Fixture &f = Fixture::get();
    const QString target = f.out.filePath(QStringLiteral("again.doc"));
    for (auto _ : state) {
        auto document = f.session.openText(source, false);
        document->saveAs(target);
        document->close();
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}

// Ours and the office's own, one after the other in every iteration.
void paired(benchmark::State &state, const std::function<bool()> &ours, const std::function<void()> &office)
{
    qint64 oursNs = 0, officeNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        if (!ours()) {
            state.SkipWithError("printing failed");
            return;
        }
        oursNs += timer.nsecsElapsed();
        timer.start();
        office();
        officeNs += timer.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = double(oursNs) / n / 1e6;
    state.counters["office_ms"] = double(officeNs) / n / 1e6;
    state.counters["ratio"] = officeNs > 0 ? double(oursNs) / double(officeNs) : 0.0;
}

void PaperVsOffice(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const PaperKind kind = papers().at(state.range(0));
    const QString source = f.filledFlat[state.range(0)];
    const QString target = f.out.filePath(QStringLiteral("again.doc"));
    paired(
        state,
        [&] {
            const auto result = f.print(kind);
            QFile::remove(result.savedPath);
            return result.ok;
        },
        [&] {
            auto document = f.session.openText(source, false);
            document->saveAs(target);
            document->close();
            QFile::remove(target);
        });
}

void PdfVsOffice(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    printing::NominationDocument whole(f.session, f.query, f.association, [] { return 0; });
    const QString target = f.out.filePath(QStringLiteral("again.pdf"));
    paired(
        state, [&] { return whole.writePdf(f.out.path()).ok; },
        [&] {
            auto document = f.session.openText(f.boundFlat, false);
            document->saveAs(target, office::TextFormat::Pdf);
            document->close();
        });
}

// Many candidates' PDFs as one batch against the same PDFs made one by one,
// both with the warm office; which goes first alternates between iterations.
void BatchVsSingles(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const QList<qint64> ids{f.academicians, f.association, f.academicians, f.association};
    const auto unit = [] { return 0; };
    qint64 batchNs = 0, singlesNs = 0;
    QElapsedTimer timer;
    bool batchFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            timer.start();
            if ((turn == 0) == batchFirst) {
                printing::NominationPdfBatch batch(f.session, f.query, unit);
                const auto items = batch.run(ids, f.out.path());
                batchNs += timer.nsecsElapsed();
                if (printing::NominationPdfBatch::failedCount(items) > 0) {
                    state.SkipWithError("a batch candidate failed");
                    return;
                }
            } else {
                for (qint64 id : ids) {
                    printing::NominationDocument single(f.session, f.query, id, unit);
                    if (!single.writePdf(f.out.path()).ok) {
                        state.SkipWithError("a single print failed");
                        return;
                    }
                }
                singlesNs += timer.nsecsElapsed();
            }
        }
        batchFirst = !batchFirst;
    }
    const double n = double(state.iterations());
    state.counters["batch_ms"] = double(batchNs) / n / 1e6;
    state.counters["singles_ms"] = double(singlesNs) / n / 1e6;
    state.counters["ratio"] = singlesNs > 0 ? double(batchNs) / double(singlesNs) : 0.0;
}

void OfficeFlatLoadAndSave(benchmark::State &state) { loadAndSave(state, Fixture::get().filledFlat[state.range(0)]); }
void OfficeDocLoadAndSave(benchmark::State &state) { loadAndSave(state, Fixture::get().filledDoc[state.range(0)]); }

void Pdf(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    printing::NominationDocument whole(f.session, f.query, f.association, [] { return 0; });
    for (auto _ : state) {
        const auto outcome = whole.writePdf(f.out.path());
        if (!outcome.ok) {
            state.SkipWithError(outcome.errorText.toStdString().c_str());
            break;
        }
    }
}

void OfficeFlatLoadAndPdf(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const QString target = f.out.filePath(QStringLiteral("again.pdf"));
    for (auto _ : state) {
        auto document = f.session.openText(f.boundFlat, false);
        document->saveAs(target, office::TextFormat::Pdf);
        document->close();
    }
}

// the papers' places, 0 to the last
void eachPaper(benchmark::internal::Benchmark *b) { b->ArgName("paper")->DenseRange(0, int(papers().size()) - 1); }

void kinds(benchmark::internal::Benchmark *b)
{
    eachPaper(b);
    b->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(ovra::bench::minTime(1.0));
}

BENCHMARK(PaperVsOffice)->Apply(eachPaper)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(8));
BENCHMARK(PdfVsOffice)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(6));
BENCHMARK(BatchVsSingles)->Unit(benchmark::kMillisecond)->Iterations(ovra::bench::runs(6));
BENCHMARK(Paper)->Apply(kinds);
BENCHMARK(OfficeFlatLoadAndSave)->Apply(kinds);
BENCHMARK(OfficeDocLoadAndSave)->Apply(kinds);
BENCHMARK(Pdf)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(ovra::bench::minTime(2.0));
BENCHMARK(OfficeFlatLoadAndPdf)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(ovra::bench::minTime(2.0));

} // namespace

int main(int argc, char **argv)
{
    qputenv("OVRA_OFFICE_HEADLESS", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
