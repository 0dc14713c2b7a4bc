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
    // whether a candidate of `channel` has the paper; `nominatingUnit` is 是否提名单位
    bool (*belongs)(int channel, int nominatingUnit);
};

template <class Paper>
std::unique_ptr<CandidatePaper> makePaper(db::RecordSet &query, qint64 candidateId)
{
    return std::make_unique<Paper>(query, candidateId);
}

bool always(int, int) { return true; }
bool academicians(int channel, int) { return channel == PaperText::AcademicianChannel; }
bool others(int channel, int) { return channel != PaperText::AcademicianChannel; }
// a body that is itself a nominating unit has no selection committee
bool selectedByCommittee(int channel, int nominatingUnit) { return others(channel, 0) && nominatingUnit == 0; }

// Every paper, in the order of the nomination document: a new one is its
// class, its name in PaperKind and a row here.
const Entry kPapers[] = {
    {PaperKind::Cover, "封面", makePaper<CoverPaper>, always},
    {PaperKind::PersonalInformation, "个人信息", makePaper<PersonalInformationPaper>, always},
    {PaperKind::UnitReview, "单位审核意见", makePaper<UnitReviewPaper>, always},
    {PaperKind::AcademicianOpinions, "院士推荐意见", makePaper<AcademicianOpinionsPaper>, academicians},
    {PaperKind::Recommendation, "推荐意见", makePaper<RecommendationPaper>, others},
    {PaperKind::SelectionOpinion, "遴选意见", makePaper<SelectionOpinionPaper>, selectedByCommittee},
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
    QList<PaperKind> papers;
    for (const Entry &e : kPapers)
        if (e.belongs(channel, nominatingUnit))
            papers << e.kind;
    return papers;
}

QList<PaperKind> NominationPapers::all()
{
    QList<PaperKind> papers;
    for (const Entry &e : kPapers)
        papers << e.kind;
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
