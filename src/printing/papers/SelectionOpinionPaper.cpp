/*
 * Plans the paper with the selection opinion, the number of voters, the votes received and the
 * committee members. The channel changes only the template, so both templates are filled from the
 * same statements and names.
 */
#include "SelectionOpinionPaper.h"

#include "DocumentHelpers.h"
#include "NominatingChannel.h"
#include "PaperStatements.h"
#include "PaperText.h"

namespace ovra::printing {

QString SelectionOpinionPaper::templateName() const
{
    return channel() == nomination::NominatingChannel::SpecialGroup ? QStringLiteral("提名书特别小组评审意见")
                                                                    : QStringLiteral("提名书科协遴选意见");
}

QString SelectionOpinionPaper::outputBaseName() const { return candidateName() + QStringLiteral("的提名意见"); }
QString SelectionOpinionPaper::errorCaption() const { return QStringLiteral("打印遴选意见过程中发生错误"); }

void SelectionOpinionPaper::fill(FillPlan &plan)
{
    const QVariantMap supplement = firstRow(PaperStatements::selectionOpinion());
    plan.after(QStringLiteral("意见"), text(supplement, "遴选部门意见"));

    const QVariantMap voters = firstRow(PaperStatements::selectionVoters());
    plan.put(QStringLiteral("$遴选$投票人数$"), text(voters, "投票人数"));

    // All the vote rows end up in a single placeholder as one running text, in the order the
    // statement returns them.
    QList<QPair<QString, QString>> votes;
    for (const QVariantMap &row : allRows(PaperStatements::selectionVotes()))
        votes.append({text(row, "姓名"), text(row, "遴选得票数")});
    plan.put(QStringLiteral("$遴选$得票数$"), PaperText::votes(votes));

    // The members, unlike the votes, have placeholders of their own per row and field, in the
    // group 遴选 with 20 rows.
    DocumentHelpers::FillPlaceholderRows(plan, query(), PaperStatements::selectionMembers(),
                                         QStringLiteral("遴选"), 20,
                                         {QStringLiteral("姓名"), QStringLiteral("职务"), QStringLiteral("工作单位")}, idParam());
}

} // namespace ovra::printing
