/*
 * Records a paper's replacements, inserted texts, row deletions and pasted documents in the order
 * they are asked for, so they can be applied later. A request the plan cannot express throws, and
 * what was recorded up to then is not a complete plan.
 */
#include "FillPlanRecorder.h"

#include "FlatOdfFiller.h"
#include "OfficeError.h"

#include <QFile>

namespace ovra::printing {

void FillPlanRecorder::replaceAll(const QString &find, const QString &replaceWith, bool matchCase)
{
    // Plan placeholders ignore letter case, so a case-sensitive replacement cannot be recorded
    // faithfully.
    if (matchCase || !FlatOdfFiller::isPlaceholder(find))
        throw Unsupported();
    for (const auto &p : std::as_const(m_plan.placeholders))
        if (p.first.compare(find, Qt::CaseInsensitive) == 0)
            return; // replaced already: a later value finds nothing
    m_plan.placeholders.append({find, replaceWith});
}

void FillPlanRecorder::replacePlaceholders(const QList<QPair<QString, QString>> &values)
{
    // Goes through replaceAll so that the placeholder check and the rule for duplicates hold here
    // too.
    for (const auto &v : values)
        replaceAll(v.first, v.second, false);
}

void FillPlanRecorder::insertAfterBookmark(const QString &bookmark, const QString &text)
{
    m_plan.texts.append({bookmark, text});
}

void FillPlanRecorder::deleteTableRowsAtBookmark(const QString &bookmark, int rows)
{
    // Zero or negative counts leave no entry.
    if (rows > 0)
        m_plan.rowsToDrop.append({bookmark, rows});
}

void FillPlanRecorder::insertDocumentAtBookmark(const QString &bookmark, const QString &path)
{
    // the caller removes its file when this returns
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw office::OfficeError(QStringLiteral("文件“%1”不存在。").arg(path));
    m_plan.documents.append({bookmark, file.readAll()});
}

} // namespace ovra::printing
