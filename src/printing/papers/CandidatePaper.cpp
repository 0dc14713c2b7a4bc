/*
 * Loads one candidate and packs a paper's description and its filling step into a print job. The
 * constructor reads name and channel once, so a subclass can rely on them when it picks a template
 * or an output name. The content is read later, when the job's closure calls plan(), which runs
 * the subclass's fill(). Rows are copied into maps and the shared record set is closed before they
 * are returned, so one statement can follow another on it.
 */
#include "CandidatePaper.h"

#include "DbError.h"
#include "PaperStatements.h"
#include "PaperText.h"
#include "RecordSet.h"

namespace ovra::printing {

CandidatePaper::CandidatePaper(db::RecordSet &query, qint64 candidateId) : m_query(query), m_id(candidateId)
{
    const QVariantMap header = firstRow(PaperStatements::candidateHeader());
    // firstRow() gives an empty map when there is no row, so a missing candidate ends here and no
    // paper exists without one.
    if (header.isEmpty())
        throw db::DbError(QStringLiteral("数据库中没有 ID 为 %1 的候选人。").arg(candidateId));
    m_name = PaperText::value(header.value(QStringLiteral("姓名")));
    m_channel = header.value(QStringLiteral("提名渠道ID")).toInt();
}

DocumentPrintJob CandidatePaper::job(const QString &outputFolder)
{
    DocumentPrintJob job;
    job.templateName = templateName();
    job.outputBaseName = PaperText::fileNamePart(outputBaseName());
    job.errorCaption = errorCaption();
    job.outputFolder = outputFolder;
    job.plan = [this] { return plan(); };
    return job;
}

FillPlan CandidatePaper::plan()
{
    // A paper can be filled more than once; a note from an earlier run must not show up after this
    // one.
    m_note.clear();
    FillPlan result;
    fill(result);
    return result;
}

QVariantMap CandidatePaper::idParam() const
{
    return {{QStringLiteral("ID"), m_id}};
}

QList<QVariantMap> CandidatePaper::allRows(const QString &sql)
{
    db::RecordSet &q = m_query;
    q.setSql(sql); // closes it and forgets the values of the last statement
    q.setParam(QStringLiteral("ID"), m_id);
    q.open();
    QList<QVariantMap> rows;
    const QStringList names = q.columnNames();
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        // a column name that appears twice keeps its first value, as reading by name does
        for (int c = 0; c < names.size(); ++c)
            if (!row.contains(names.at(c)))
                row.insert(names.at(c), q.value(c));
        rows << row;
    }
    q.close();
    return rows;
}

QVariantMap CandidatePaper::firstRow(const QString &sql)
{
    const QList<QVariantMap> rows = allRows(sql);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QString CandidatePaper::text(const QVariantMap &row, const char *column)
{
    return PaperText::value(row.value(QString::fromUtf8(column)));
}

} // namespace ovra::printing
