/*
 * Plans the work unit's review paper from one row: the opinion, the number of attachments and
 * their secrecy. The channel decides the secrecy wording.
 */
#include "UnitReviewPaper.h"

#include "NominatingChannel.h"
#include "PaperStatements.h"
#include "PaperText.h"

namespace ovra::printing {

QString UnitReviewPaper::templateName() const { return QStringLiteral("提名书单位审核意见"); }
QString UnitReviewPaper::outputBaseName() const { return candidateName() + QStringLiteral("的单位审核意见"); }
QString UnitReviewPaper::errorCaption() const { return QStringLiteral("打印单位审核意见过程中发生错误"); }

void UnitReviewPaper::fill(FillPlan &plan)
{
    const QVariantMap row = firstRow(PaperStatements::unitReview());
    plan.after(QStringLiteral("意见"), text(row, "单位审核意见"));
    const QString volumes = text(row, "单位附件册数");
    const QString level = text(row, "单位附件密级");
    plan.put(QStringLiteral("$提$附件$"), volumes);
    // With "0" attachments the clause is left out; with "3" and the level 内部 it reads "，密级情况为：内部".
    plan.put(QStringLiteral("$提$密级$"),
            volumes == QStringLiteral("0") ? QString() : QStringLiteral("，密级情况为：") + level);
    // Both branches put both placeholders, so neither is left standing in the printed paper.
    if (channel() == nomination::NominatingChannel::SpecialGroup) {
        plan.put(QStringLiteral("$候$密级1$"), QStringLiteral("密级为："));
        plan.put(QStringLiteral("$候$密级2$"), level);
    } else {
        plan.put(QStringLiteral("$候$密级1$"), QStringLiteral("无涉密内容"));
        plan.put(QStringLiteral("$候$密级2$"), QString());
    }
}

} // namespace ovra::printing
