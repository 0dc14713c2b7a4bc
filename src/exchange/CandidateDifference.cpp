/*
 * Turns the collected differences of one candidate into text lines, fields first, then rows, then
 * stored files, and tells whether there are any at all.
 */
#include "CandidateDifference.h"

namespace ovra::exchange {

QString CandidateDifference::sameText() { return QStringLiteral("与本地数据相同"); }

QString CandidateDifference::noValueText() { return QStringLiteral("（空）"); }

int CandidateDifference::changedDocuments() const
{
    int n = 0;
    for (const Document &d : documents)
        n += d.changed ? 1 : 0;
    return n;
}

// The document list also holds unchanged files, so it is counted by its changed entries and not
// tested for being empty.
bool CandidateDifference::same() const { return fields.isEmpty() && rows.isEmpty() && changedDocuments() == 0; }

namespace {
QString shown(const QString &value) { return value.isEmpty() ? CandidateDifference::noValueText() : value; }
} // namespace

// The result is never empty: without differences it holds the single line of sameText(). Unchanged
// files give no line.
QStringList CandidateDifference::lines() const
{
    if (same())
        return {sameText()};
    QStringList out;
    for (const Field &f : fields)
        out << QStringLiteral("%1.%2：%3 → %4").arg(f.table, f.column, shown(f.local), shown(f.package));
    for (const Row &r : rows)
        out << QStringLiteral("%1：%2一行：%3").arg(r.table, r.added ? QStringLiteral("新增") : QStringLiteral("删除"), r.text);
    for (const Document &d : documents)
        if (d.changed)
            out << QStringLiteral("%1.%2：已改变（本地 %3 字节 → 数据文件 %4 字节）").arg(d.table, d.column).arg(d.localBytes).arg(d.packageBytes);
    return out;
}

} // namespace ovra::exchange
