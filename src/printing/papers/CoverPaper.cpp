/*
 * Fills the cover from one candidate row, with the channel deciding the template, the statement
 * and which placeholders are put. The template chosen in templateName() and the values put in
 * fill() test the same channel, so a change to one usually needs the other.
 */
#include "CoverPaper.h"

#include "DocumentHelpers.h"
#include "NominatingChannel.h"
#include "PaperStatements.h"
#include "PaperText.h"

namespace ovra::printing {

QString CoverPaper::templateName() const
{
    if (channel() == nomination::NominatingChannel::Academicians)
        return QStringLiteral("提名书封皮院士");
    if (channel() == nomination::NominatingChannel::SpecialGroup)
        return QStringLiteral("提名书封皮特别");
    // Any channel other than the two tested above gets this template, including a channel that
    // read as 0.
    return QStringLiteral("提名书封皮科协");
}

QString CoverPaper::outputBaseName() const { return candidateName() + QStringLiteral("的提名书封皮"); }
QString CoverPaper::errorCaption() const { return QStringLiteral("打印提名书封皮过程中发生错误"); }

void CoverPaper::fill(FillPlan &plan)
{
    const bool academicians = channel() == nomination::NominatingChannel::Academicians;
    const QVariantMap row = firstRow(PaperStatements::coverCandidate(channel()));
    plan.put(QStringLiteral("$候选人$姓名$"), PaperText::coverName(text(row, "姓名")));
    QString title = text(row, academicians ? "技术职务" : "技术职称");
    // This exact text, full-width brackets included, only says that the title was typed by hand.
    // The typed title is in 技术职称其他 and replaces it, so the marker itself is not printed.
    if (title == QStringLiteral("（手工填写）"))
        title = text(row, "技术职称其他");
    plan.put(QStringLiteral("$候选人$技术职务$"), title);
    plan.put(QStringLiteral("$候选人$专业专长$"), PaperText::speciality(text(row, "学科名称"), text(row, "专业专长")));
    plan.put(QStringLiteral("$候选人$拟提名学部$"), text(row, "拟提名学部"));
    if (!academicians)
        plan.put(QStringLiteral("$候选人$推荐部门学术团体$"), text(row, "推荐单位名称"));
    // The secrecy line comes from a second statement, run only for this channel; without a row
    // both texts are read from an empty map.
    if (channel() == nomination::NominatingChannel::SpecialGroup) {
        const QVariantMap supplement = firstRow(PaperStatements::coverSecrecy());
        plan.put(QStringLiteral("$候选人$密级和时限$"),
                PaperText::secrecyAndPeriod(text(supplement, "单位附件密级"), text(supplement, "单位密级时限")));
    }
    if (academicians)
        DocumentHelpers::FillPlaceholderRows(plan, query(), PaperStatements::coverAcademicians(),
                                             QStringLiteral("候"), 6, {QStringLiteral("院")}, idParam());
}

} // namespace ovra::printing
