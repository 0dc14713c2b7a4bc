#include "AcademicianOpinionsPaper.h"

#include "DocumentHelpers.h"
#include "PaperStatements.h"

namespace ovra::printing {

namespace {
constexpr int kSlots = 6;
}

QString AcademicianOpinionsPaper::templateName() const { return QStringLiteral("提名书院士推荐意见"); }
QString AcademicianOpinionsPaper::outputBaseName() const { return candidateName() + QStringLiteral("的提名意见"); }
QString AcademicianOpinionsPaper::errorCaption() const { return QStringLiteral("打印院士意见过程中发生错误"); }

void AcademicianOpinionsPaper::fill(FillPlan &plan)
{
    // A seventh academician finds no bookmark and ends the print in its error box.
    const int count = DocumentHelpers::FillBookmarkRows(plan, query(), PaperStatements::academicianOpinions(),
                                                        QStringLiteral("院士"), {QStringLiteral("意见")}, idParam());
    // each empty slot is two table rows: the one with its bookmark and the next
    for (int slot = count; slot < kSlots; ++slot)
        plan.dropRows(QStringLiteral("院士意见%1").arg(slot), 2);
}

} // namespace ovra::printing
