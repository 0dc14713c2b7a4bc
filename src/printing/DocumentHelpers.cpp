/*
 * Finds a free output name and turns the rows of a query into FillPlan entries. Both row fillers
 * run their statement through runStatement, walk from the first row to the end and close the
 * record set, so it loses whatever statement it held before. Row numbers start at 0 in bookmark
 * and placeholder names, and the plan only collects the values here.
 */
#include "DocumentHelpers.h"

#include "FileUtilities.h"
#include "FillPlan.h"
#include "Placeholder.h"
#include "RecordSet.h"

#include <QFileInfo>

namespace ovra::printing {

namespace {

QString placeholder(const QString &prefix, const QString &field, int row)
{
    return Placeholder::of(prefix, field + QString::number(row));
}

const QString &byHand()
{
    static const QString text = QStringLiteral("（手工填写）");
    return text;
}

const QString &serialField()
{
    static const QString field = QStringLiteral("序号");
    return field;
}

void runStatement(db::RecordSet &query, const QString &statement, const QVariantMap &params)
{
    query.setSql(statement); // closes it when open, and forgets the last statement's values
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    query.first();
}

} // namespace

QString DocumentHelpers::MakeOutputDocName(const QString &baseName, const QString &folder)
{
    QString dir = folder.isEmpty() ? shell::FileUtilities::GetDocumentFolder() : folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QString candidate = dir + baseName + QStringLiteral(".doc");
    // exists() follows links and is false for one whose target is gone, so the link test keeps
    // such a name from being taken as free.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = dir + baseName + QString::number(n) + QStringLiteral(".doc");
    return candidate;
}

int DocumentHelpers::FillBookmarkRows(FillPlan &plan, db::RecordSet &query, const QString &statement,
                                      const QString &prefix, const QStringList &fields, const QVariantMap &params)
{
    runStatement(query, statement, params);
    int rows = 0;
    for (; !query.eof(); query.next(), ++rows)
        for (const QString &field : fields)
            plan.after(prefix + field + QString::number(rows), query.value(field).toString());
    query.close();
    return rows;
}

int DocumentHelpers::FillPlaceholderRows(FillPlan &plan, db::RecordSet &query,
                                         const QString &statement, const QString &prefix, int rowCount,
                                         const QStringList &fields, const QVariantMap &params)
{
    runStatement(query, statement, params);
    int rows = 0;
    // every row is worked through; rows beyond the template's find no placeholders
    for (; !query.eof(); query.next(), ++rows) {
        for (const QString &field : fields) {
            QString value;
            if (field == serialField()) {
                // Counted here and not read from the query, so the statement needs no such column.
                value = QString::number(rows + 1);
            } else {
                value = query.value(field).toString();
                // Only an exact match switches columns, so the statement must also select the
                // second column for a field that can hold this marker.
                if (value == byHand())
                    value = query.value(field + QStringLiteral("其他")).toString();
            }
            plan.put(placeholder(prefix, field, rows), value);
        }
    }
    query.close();
    // With 3 result rows and rowCount 5, k runs over 3 and 4. With 7 rows nothing is emptied, and
    // the 7 returned exceeds rowCount.
    for (int k = rows; k < rowCount; ++k)
        for (const QString &field : fields)
            plan.put(placeholder(prefix, field, k), QString());
    return rows;
}

} // namespace ovra::printing
