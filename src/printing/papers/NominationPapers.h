#pragma once
#include "AcademicianOpinionsPaper.h"
#include "CandidatePaper.h"
#include "CoverPaper.h"
#include "NominatingChannel.h"
#include "PaperKind.h"
#include "PersonalInformationPaper.h"
#include "RecommendationPaper.h"
#include "SelectionOpinionPaper.h"
#include "UnitReviewPaper.h"

#include <QList>

#include <array>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ovra::printing {

namespace papers_table {

// A row: the paper's class, and what the table says of it.
template <class Paper> struct Of {
    const char *title; // as the user knows the paper
    // whether a candidate of `channel` has the paper; `nominatingUnit` is 是否提名单位
    bool (*belongs)(int channel, int nominatingUnit);
};

constexpr bool always(int, int) { return true; }
constexpr bool academicians(int channel, int) { return channel == nomination::NominatingChannel::Academicians; }
constexpr bool others(int channel, int) { return channel != nomination::NominatingChannel::Academicians; }
// a body that is itself a nominating unit has no selection committee
constexpr bool selectedByCommittee(int channel, int nominatingUnit)
{
    return others(channel, 0) && nominatingUnit == 0;
}

// Every paper, in the order of the nomination document. A new paper is its
// template, its class and a row here.
inline constexpr std::tuple kTable{
    Of<CoverPaper>{"封面", always},
    Of<PersonalInformationPaper>{"个人信息", always},
    Of<UnitReviewPaper>{"单位审核意见", always},
    Of<AcademicianOpinionsPaper>{"院士推荐意见", academicians},
    Of<RecommendationPaper>{"推荐意见", others},
    Of<SelectionOpinionPaper>{"遴选意见", selectedByCommittee},
};

// The table's rows as the program walks them, by row number.
struct Row {
    const char *title;
    std::unique_ptr<CandidatePaper> (*make)(db::RecordSet &query, qint64 candidateId);
    bool (*belongs)(int channel, int nominatingUnit);
};

template <class Paper> std::unique_ptr<CandidatePaper> make(db::RecordSet &query, qint64 candidateId)
{
    return std::make_unique<Paper>(query, candidateId);
}

template <class... Paper, std::size_t... row>
constexpr std::array<Row, sizeof...(Paper)> rows(const std::tuple<Of<Paper>...> &table, std::index_sequence<row...>)
{
    return {Row{std::get<row>(table).title, make<Paper>, std::get<row>(table).belongs}...};
}

inline constexpr auto kPapers = rows(kTable, std::make_index_sequence<std::tuple_size_v<decltype(kTable)>>{});

// the row of `Paper`, -1 when it has none
template <class Paper, class... Listed> constexpr int rowIn(const std::tuple<Of<Listed>...> *)
{
    constexpr bool same[] = {std::is_same_v<Paper, Listed>...};
    for (int row = 0; row < int(sizeof...(Listed)); ++row)
        if (same[row])
            return row;
    return -1;
}

template <class Paper> constexpr int rowOf()
{
    return rowIn<Paper>(static_cast<const std::remove_cvref_t<decltype(kTable)> *>(nullptr));
}

} // namespace papers_table

// Which papers a candidate's nomination document has, in their order: the
// cover, the personal information, the unit review; then the academicians'
// opinions (channel 1) or the recommendation (other channels); then, for
// other channels when the body is not itself a nominating unit, the
// selection committee's opinion.
class NominationPapers {
public:
    // The paper of the class `Paper`; a class without a row does not compile.
    template <class Paper> static constexpr PaperKind kind()
    {
        constexpr int row = papers_table::rowOf<Paper>();
        static_assert(row >= 0, "not a paper of the nomination document: give it a row in the papers' table");
        return PaperKind(row);
    }
    // `nominatingUnit` is the setting 是否提名单位 as an integer.
    static QList<PaperKind> forChannel(int channel, int nominatingUnit);
    // Every paper there is, in the document's order.
    static QList<PaperKind> all();
    static std::unique_ptr<CandidatePaper> make(PaperKind kind, db::RecordSet &query, qint64 candidateId);
    // The paper's name as the user knows it ("封面", "个人信息", ...).
    static QString title(PaperKind kind);
    // Which papers of `all` were written (the first `written`) and which not,
    // for the message of a print of all papers that stopped. For the PDF
    // nothing was written: it says which papers were filled.
    static QString progress(const QList<PaperKind> &all, int written, bool pdf = false);
};

} // namespace ovra::printing
