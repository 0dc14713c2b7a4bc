// Each paper of the nomination document for a maximal candidate (every column
// and list at its full size, a real achievements document) with a warm
// office, beside the office's own load and save of the filled result.
#include "Connection.h"
#include "DocumentPrint.h"
#include "NominationPapers.h"
#include "OfficeSession.h"
#include "PaperFixture.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "TextDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ovra;
using printing::PaperKind;

namespace {

const PaperKind kKinds[] = {PaperKind::Cover, PaperKind::PersonalInformation, PaperKind::UnitReview,
                            PaperKind::AcademicianOpinions, PaperKind::Recommendation, PaperKind::SelectionOpinion};

struct Fixture {
    test::TestDatabase files;
    std::unique_ptr<db::Connection> db = files.delivered();
    db::RecordSet query{*db};
    office::OfficeSession session{QStringLiteral("bench-papers")};
    QTemporaryDir out;
    qint64 academicians = 0;
    qint64 association = 0;
    QString filled[6]; // one saved result of each paper, for the office's own load and save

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
        for (int i = 0; i < 6; ++i) {
            const auto result = print(kKinds[i]);
            if (!result.ok)
                throw std::runtime_error(result.errorText.toStdString());
            filled[i] = result.savedPath;
        }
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
    printing::DocumentPrintResult print(PaperKind kind)
    {
        const qint64 id = kind == PaperKind::AcademicianOpinions ? academicians : association;
        auto paper = printing::NominationPapers::make(kind, query, id);
        return printing::DocumentPrint::run(session, query, paper->job(out.path() + QLatin1Char('/')));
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
    const PaperKind kind = kKinds[state.range(0)];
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
// result hidden and store it again.
void OfficeLoadAndSave(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const QString source = f.filled[state.range(0)];
    const QString target = f.out.filePath(QStringLiteral("again.doc"));
    for (auto _ : state) {
        auto document = f.session.openText(source, false);
        document->saveAs(target);
        document->close();
    }
}

void kinds(benchmark::internal::Benchmark *b)
{
    b->ArgName("paper")->DenseRange(0, 5)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(Paper)->Apply(kinds);
BENCHMARK(OfficeLoadAndSave)->Apply(kinds);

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
