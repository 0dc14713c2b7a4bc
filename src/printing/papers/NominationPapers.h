#pragma once
#include "CandidatePaper.h"

#include <QList>

#include <memory>

namespace ovra::printing {

// Which papers a candidate's nomination document has, in their order: the
// cover, the personal information, the unit review; then the academicians'
// opinions (channel 1) or the recommendation (other channels); then, for
// other channels when the body is not itself a nominating unit, the
// selection committee's opinion.
class NominationPapers {
public:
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
