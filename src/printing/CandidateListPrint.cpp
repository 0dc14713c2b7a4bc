/*
 * Turns a list of candidate IDs into a saved Excel workbook. make() derives the variant from the
 * category setting, extracts its template, opens a report on it and lets fill() query the
 * candidates and write them. The caller's one record set serves both the template extraction and
 * the candidate query, one after the other. Template and SELECT both come from the same category,
 * so the last column of one has to suit the other.
 */
#include "CandidateListPrint.h"

#include "AppError.h"
#include "FileUtilities.h"
#include "RecordSet.h"
#include "SettingValue.h"
#include "office/Spreadsheet.h"
#include "TExcelReport.h"
#include "TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

namespace ovra::printing {

int CandidateListPrint::category(const QString &setting) { return shell::SettingValue::toInteger(setting); }

// Any category other than 1 and 5 takes the default variant. The lastColumn text goes unquoted
// into the SELECT, so it must be a column name the joined tables know.
CandidateListKind CandidateListPrint::kind(int category)
{
    switch (category) {
    case 1:
        return {QStringLiteral("提名名单院士"), QStringLiteral("提名名单院士.xls"), QStringLiteral("提名院士列表")};
    case 5:
        return {QStringLiteral("提名名单特别"), QStringLiteral("提名名单特别提名小组.xls"), QStringLiteral("推荐单位名称")};
    default:
        return {QStringLiteral("提名名单科协"), QStringLiteral("提名名单中国科协.xls"), QStringLiteral("推荐单位名称")};
    }
}

QString CandidateListPrint::statement(int category, int idCount)
{
    // The speciality is the subject's name followed by the speciality in
    // parentheses; either part is left out when blank (never null).
    QStringList lines;
    // The SELECT yields six columns, while fill() formats and frames Columns columns, so the two
    // must be changed together. The LEFT JOINs keep a candidate whose title, department or subject
    // has no dictionary entry.
    lines << QStringLiteral("SELECT 姓名, 性别, "
                            "CASE WHEN length(trim(字典学科.名称))>0 THEN 字典学科.名称 ELSE '' END || "
                            "CASE WHEN length(trim(候选人.专业专长))>0 THEN '('||候选人.专业专长||')' ELSE '' END "
                            "AS 专业专长, "
                            "CASE WHEN 字典职称.名称='（手工填写）' THEN 技术职称其他 ELSE 字典职称.名称 END AS 技术职称, "
                            "字典学部.名称 AS 拟提名学部, %1 "
                            "FROM ((候选人 LEFT JOIN 字典职称 ON 候选人.技术职称ID = 字典职称.ID) "
                            "LEFT JOIN 字典学部 ON 候选人.拟提名学部ID = 字典学部.ID) "
                            "LEFT JOIN 字典学科 ON 候选人.学科ID = 字典学科.ID WHERE ")
                 .arg(kind(category).lastColumn);
    // Two IDs give "(候选人.ID=:ID0", "OR 候选人.ID=:ID1" and then the closing ")". With idCount 0 the
    // opening parenthesis would be lacking, which is why fill() refuses an empty list first.
    for (int i = 0; i < idCount; ++i)
        lines << (i == 0 ? QStringLiteral("(候选人.ID=:ID%1") : QStringLiteral("OR 候选人.ID=:ID%1")).arg(i);
    // The rows come back in the order of this collation, not in the order of the IDs passed in.
    lines << QStringLiteral(")") << QStringLiteral("ORDER BY 姓名 COLLATE PINYIN");
    return lines.join(QLatin1Char('\n'));
}

// Keys carry no colon and count from 0, so "ID0" here belongs to ":ID0" in statement(). Both must
// be built from the same list.
QVariantMap CandidateListPrint::parameters(const QList<qint64> &ids)
{
    QVariantMap params;
    for (int i = 0; i < ids.size(); ++i)
        params.insert(QStringLiteral("ID%1").arg(i), ids.at(i));
    return params;
}

// A single row gets the outer frame only; lines between cells are added from two rows on.
office::RangeBorders CandidateListPrint::borders(int rows)
{
    office::RangeBorders b;
    const office::BorderLine outer{true, 4};
    b.left = b.top = b.bottom = b.right = outer;
    if (rows > 1)
        b.insideVertical = b.insideHorizontal = office::BorderLine{true, 2};
    return b;
}

// Returns the number of rows written, which is smaller than the number of IDs when some candidates
// no longer exist. Throws AppError when no ID is given or no candidate is found.
int CandidateListPrint::fill(TExcelReport &report, db::RecordSet &query, int category, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        throw shell::AppError(QStringLiteral("没有选定要打印的候选人。"));
    query.close();
    query.setSql(statement(category, int(ids.size())));
    const QVariantMap params = parameters(ids);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    // The rows are copied out first, so the query is already closed before the check below can
    // throw and before work on the sheet begins.
    const QList<QVariantList> rows = TExcelReport::rowsOf(query);
    query.close();
    const int r = int(rows.size());
    // an empty result would put the data row's format and lines onto the headings
    if (r == 0)
        throw shell::AppError(QStringLiteral("选定的候选人不存在或已删除。"));
    office::Spreadsheet &book = report.Workbook();
    const int sheet = report.FillSheet(1, rows, FirstRow, 1);
    // Both ends are inclusive, hence the - 1: three rows reach from FirstRow to FirstRow + 2.
    const office::CellRange data{FirstRow, 1, FirstRow + r - 1, Columns};
    // Spreads the format of the first data row over all rows. Borders follow afterwards, since in
    // Excel a cell's format includes its borders and copying it later would undo the frame.
    book.copyFormats(sheet, {FirstRow, 1, FirstRow, Columns}, data);
    book.setBorders(sheet, data, borders(r));
    book.select(sheet, {1, 1, 1, 1});
    return r;
}

CandidateListPrint::Result CandidateListPrint::make(office::OfficeSession &session, db::RecordSet &query,
                                                    const QString &categorySetting, const QList<qint64> &ids,
                                                    const QString &folder, bool show)
{
    const int cat = category(categorySetting);
    const CandidateListKind k = kind(cat);
    // An empty folder stands for the document folder. The slash is added only when lacking, as the
    // file name is appended directly.
    QString dir = folder.isEmpty() ? shell::FileUtilities::GetDocumentFolder() : folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString templateFile = TemplateStore::ExtractTemplate(query, k.templateName, QStringLiteral(".xlt"));
    Result result;
    {
        // Declared outside the try so that the report outlives it; the enclosing block destroys
        // the report before make() returns.
        std::unique_ptr<TExcelReport> made;
        try {
            made = std::make_unique<TExcelReport>(session, templateFile);
        } catch (...) {
            // If opening the report fails, the extracted template is deleted here before the
            // exception goes on, as the normal removal below is then not reached.
            QFile::remove(templateFile);
            throw;
        }
        // the workbook holds what it needs of the template now
        if (!templateFile.isEmpty())
            QFile::remove(templateFile);
        TExcelReport &report = *made;
        result.rows = fill(report, query, cat, ids);
        result.savedPath = dir + k.fileName;
        // Saved before it is shown, so the workbook is already on disk when the user gets to see
        // it.
        report.SaveAs(result.savedPath);
        if (show)
            result.shown = report.Show();
    }
    return result;
}

} // namespace ovra::printing
