/*
 * Answers questions about the papers by walking the compile-time table, in which a paper's kind is
 * its row number. Table order therefore becomes document order, and moving a row changes both the
 * order and the numbers. Looking up a title or making a paper indexes the table without a range
 * check, so a kind must come from this table.
 */
#include "NominationPapers.h"

#include <QStringList>

namespace ovra::printing {

QList<PaperKind> NominationPapers::forChannel(int channel, int nominatingUnit)
{
    QList<PaperKind> papers;
    for (int row = 0; row < int(std::size(papers_table::kPapers)); ++row)
        if (papers_table::kPapers[row].belongs(channel, nominatingUnit))
            papers << PaperKind(row);
    return papers;
}

QList<PaperKind> NominationPapers::all()
{
    QList<PaperKind> papers;
    for (int row = 0; row < int(std::size(papers_table::kPapers)); ++row)
        papers << PaperKind(row);
    return papers;
}

std::unique_ptr<CandidatePaper> NominationPapers::make(PaperKind kind, db::RecordSet &query, qint64 candidateId)
{
    return papers_table::kPapers[kind.row()].make(query, candidateId);
}

QString NominationPapers::title(PaperKind kind) { return QString::fromUtf8(papers_table::kPapers[kind.row()].title); }

QString NominationPapers::progress(const QList<PaperKind> &all, int written, bool pdf)
{
    QStringList done, left;
    // With five papers and 2 written, the first two go to the done list and the other three to the
    // list of those left.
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
