#include "NominationPapers.h"

#include "AcademicianOpinionsPaper.h"
#include "CoverPaper.h"
#include "PaperText.h"
#include "PersonalInformationPaper.h"
#include "RecommendationPaper.h"
#include "SelectionOpinionPaper.h"
#include "UnitReviewPaper.h"

#include <QStringList>

namespace ovra::printing {

namespace {

struct Entry {
    PaperKind kind;
    const char *title; // as the user knows the paper
    std::unique_ptr<CandidatePaper> (*make)(db::RecordSet &query, qint64 candidateId);
};

template <class Paper>
std::unique_ptr<CandidatePaper> makePaper(db::RecordSet &query, qint64 candidateId)
{
    return std::make_unique<Paper>(query, candidateId);
}

// Every paper: a new one is its class and a row here.
const Entry kPapers[] = {
    {PaperKind::Cover, "封面", makePaper<CoverPaper>},
    {PaperKind::PersonalInformation, "个人信息", makePaper<PersonalInformationPaper>},
    {PaperKind::UnitReview, "单位审核意见", makePaper<UnitReviewPaper>},
    {PaperKind::AcademicianOpinions, "院士推荐意见", makePaper<AcademicianOpinionsPaper>},
    {PaperKind::Recommendation, "推荐意见", makePaper<RecommendationPaper>},
    {PaperKind::SelectionOpinion, "遴选意见", makePaper<SelectionOpinionPaper>},
};

const Entry *entry(PaperKind kind)
{
    for (const Entry &e : kPapers)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

} // namespace

QList<PaperKind> NominationPapers::forChannel(int channel, int nominatingUnit)
{
    QList<PaperKind> papers{PaperKind::Cover, PaperKind::PersonalInformation, PaperKind::UnitReview};
    if (channel == PaperText::AcademicianChannel) {
        papers << PaperKind::AcademicianOpinions;
    } else {
        papers << PaperKind::Recommendation;
        if (nominatingUnit == 0)
            papers << PaperKind::SelectionOpinion;
    }
    return papers;
}

std::unique_ptr<CandidatePaper> NominationPapers::make(PaperKind kind, db::RecordSet &query, qint64 candidateId)
{
    const Entry *e = entry(kind);
    return e ? e->make(query, candidateId) : nullptr;
}

QString NominationPapers::title(PaperKind kind)
{
    const Entry *e = entry(kind);
    return e ? QString::fromUtf8(e->title) : QString();
}

QString NominationPapers::progress(const QList<PaperKind> &all, int written, bool pdf)
{
    QStringList done, left;
    for (int i = 0; i < all.size(); ++i)
        (i < written ? done : left) << title(all.at(i));
    const QString none = QStringLiteral("无");
    const QString separator = QStringLiteral("、");
    const QString lists = (pdf ? QStringLiteral("PDF 文件没有生成。已填写：%1。\n未填写：%2。")
                               : QStringLiteral("已生成：%1。\n未生成：%2。"))
                              .arg(done.isEmpty() ? none : done.join(separator), left.isEmpty() ? none : left.join(separator));
    return lists;
}

} // namespace ovra::printing
