/*
 * Finds values in candidates' records that are present but implausible and words a hint for each
 * finding. evaluate() reads the candidate rows first: they give the birth date and identity number
 * hints and also fill the set of selected IDs. The passes after it, over month spans, party
 * joining dates and achievements documents, report only owners found in that set, so the candidate
 * query has to stay in front. The closing sort by candidate is stable, so one candidate's hints
 * keep the order of these passes.
 */
#include "PlausibilityHints.h"

#include "Connection.h"
#include "FixedDate.h"
#include "IdentityNumber.h"
#include "InstructionVerdicts.h"
#include "NullRule.h"
#include "Statement.h"
#include "TemplateInstruction.h"
#include "Transaction.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace ovra::nomination {

namespace {

// NULL and blank values both come out as an empty string, so callers need a single test for a
// missing value.
QString text(const QVariant &v) { return db::NullRule::isNull(v) ? QString() : v.toString().trimmed(); }

QDate date(const QVariant &v) { return FixedDate::isoDay(text(v)); }

// a column's text as the engine holds it, without a copy: valid until the
// statement steps on; trimmed as text() trims
QStringView rawText(const db::Statement &row, int column) { return row.text16(column).trimmed(); }

// the list tables with a start and an end month
struct Span {
    const char *table;
    const char *start;
    const char *end;
};
// The party table names its two columns differently, which is why each entry carries its own
// column names. They are pasted into the SQL text and must match the schema exactly.
constexpr Span kSpans[] = {
    {"候选人主要学历", "开始年月", "结束年月"}, {"候选人主要经历", "开始年月", "结束年月"},
    {"候选人主要兼职", "开始年月", "结束年月"}, {"候选人社会职务", "开始年月", "结束年月"},
    {"候选人所属党派", "起始日期", "截止日期"},
};

// Drops the shared prefix for display: 候选人主要学历 becomes 主要学历. It works on a copy because remove()
// edits in place.
QString tableCaption(const QString &table)
{
    QString caption = table;
    return caption.remove(QStringLiteral("候选人"));
}

} // namespace

QString PlausibilityHints::line(const QString &name, const PlausibilityHint &hint)
{
    // Both values go in through one arg() call, so a %2 that happens to stand in the name is not
    // taken for a place marker.
    return QStringLiteral("提示:%1 %2").arg(name, hint.text);
}

QList<PlausibilityHint> PlausibilityHints::evaluate(db::Connection &connection, const CandidateSelection &selection,
                                                    const QDate &today)
{
    QList<PlausibilityHint> out;
    QSet<qint64> selected;
    const QString master = QStringLiteral("候选人");
    {
        db::Statement q(
            connection,
            QStringLiteral("SELECT ID,证件类型,证件号码,出生日期 FROM 候选人 WHERE %1").arg(selection.rowTest()));
        while (q.step()) {
            const qint64 id = q.value(0).toLongLong();
            selected.insert(id);
            const QDate born = date(q.value(3));
            // Today itself passes. A future birth date does not end the checks: the identity
            // number below is still compared with it.
            if (born.isValid() && born > today)
                out << PlausibilityHint{id, master, QStringLiteral("出生日期"), 0,
                                        QStringLiteral("出生日期 %1 晚于今天").arg(born.toString(Qt::ISODate))};
            const QString number = text(q.value(2));
            if (text(q.value(1)) != QStringLiteral("身份证") || number.isEmpty())
                continue;
            const QString column = QStringLiteral("证件号码");
            switch (IdentityNumber::verify(number)) {
            case IdentityNumber::Verdict::Malformed:
                out << PlausibilityHint{id, master, column, 0,
                                        QStringLiteral("证件号码 %1 不是有效的身份证号码（18 位，含出生日期）").arg(number)};
                // A malformed number has no birth date to compare, so this goes straight on to the
                // next candidate row.
                continue;
            case IdentityNumber::Verdict::WrongCheckDigit:
                out << PlausibilityHint{id, master, column, 0,
                                        QStringLiteral("身份证号码 %1 的校验码不正确（应为 %2）")
                                            .arg(number, QString(IdentityNumber::checkCharacter(number)))};
                // The birth date inside the number can still be compared, so one number can earn
                // two hints: the check character and the date.
                break;
            case IdentityNumber::Verdict::Valid:
                break;
            }
            const QDate carried = IdentityNumber::birthDate(number);
            if (born.isValid() && carried != born)
                out << PlausibilityHint{id, master, column, 0,
                                        QStringLiteral("身份证号码中的出生日期 %1 与出生日期 %2 不一致")
                                            .arg(carried.toString(Qt::ISODate), born.toString(Qt::ISODate))};
        }
    }
    // Year and month as one number, the form the month values below are compared in: 17 May 2024
    // gives 202405, and 202406 is later.
    const int thisMonth = today.year() * 100 + today.month();
    for (const Span &span : kSpans) {
        const QString table = QString::fromUtf8(span.table);
        const QString start = QString::fromUtf8(span.start);
        const QString end = QString::fromUtf8(span.end);
        // The selection's test follows the table name directly, so it has to bring its own leading
        // space and WHERE.
        db::Statement q(connection, QStringLiteral("SELECT 候选人ID,ID,序号,%1,%2 FROM %3%4 ORDER BY 候选人ID,序号")
                                        .arg(start, end, table, selection.childRowTest()));
        while (q.step()) {
            const qint64 owner = q.int64(0);
            if (!selected.contains(owner))
                continue;
            // Views into the engine's row are enough to judge the months; strings are built only
            // for rows that earn a hint.
            const auto first = FixedDate::month(rawText(q, 3));
            const auto last = FixedDate::month(rawText(q, 4));
            // Needs both months, so an open end is not reported. Equal months pass: 202309 to
            // 202309 is a span within one month.
            const bool backwards = first && last && *last < *first;
            const bool lateStart = first && *first > thisMonth;
            const bool lateEnd = last && *last > thisMonth;
            if (!backwards && !lateStart && !lateEnd)
                continue;
            const qint64 row = q.value(1).toLongLong();
            const QString where = QStringLiteral("%1第 %2 行：").arg(tableCaption(table), text(q.value(2)));
            const QString from = text(q.value(3));
            const QString to = text(q.value(4));
            // The three tests are independent. With 202405 as this month, a start of 202409 and an
            // end of 202407 give three hints for the same row.
            if (backwards)
                out << PlausibilityHint{owner, table, end, row, where + QStringLiteral("%1 %2 早于%3 %4").arg(end, to, start, from)};
            if (lateStart)
                out << PlausibilityHint{owner, table, start, row, where + QStringLiteral("%1 %2 晚于本月").arg(start, from)};
            if (lateEnd)
                out << PlausibilityHint{owner, table, end, row, where + QStringLiteral("%1 %2 晚于本月").arg(end, to)};
        }
    }
    {
        const QString table = QStringLiteral("候选人所属党派");
        db::Statement q(connection,
                        QStringLiteral("SELECT 候选人ID,ID,序号,参加日期 FROM 候选人所属党派%1 ORDER BY 候选人ID,序号")
                            .arg(selection.childRowTest()));
        while (q.step()) {
            // The joining date is a full day, unlike the months above, so it is compared with
            // today and not with this month.
            const QDate joined = FixedDate::isoDay(rawText(q, 3));
            if (selected.contains(q.value(0).toLongLong()) && joined.isValid() && joined > today)
                out << PlausibilityHint{q.value(0).toLongLong(), table, QStringLiteral("参加日期"), q.value(1).toLongLong(),
                                        QStringLiteral("%1第 %2 行：参加日期 %3 晚于今天")
                                            .arg(tableCaption(table), text(q.value(2)), joined.toString(Qt::ISODate))};
        }
    }
    {
        // The template's own instruction paragraph left in the achievements
        // document. A document whose verdict the engine keeps (same length,
        // triggers intact) is not read; any other is searched here.
        const QString table = QStringLiteral("候选人补充信息");
        const QString column = QStringLiteral("主要成就文档");
        // one snapshot: the triggers found intact are those of the rows read
        db::Transaction snapshot(connection, db::Transaction::Mode::Deferred);
        // The subquery yields NULL when no verdict matches the candidate and the document's
        // present length, and the CASE below then fetches the document itself. The blob test
        // matters because length() counts characters for text but bytes for a blob. Without intact
        // triggers no verdict is used, and the literal NULL makes each selected document be read.
        const QString known = InstructionVerdicts::intact(connection)
                                  ? QStringLiteral("(SELECT v.含说明 FROM %1 v WHERE v.候选人ID=s.候选人ID AND"
                                                   " v.长度=length(s.主要成就文档) AND typeof(s.主要成就文档)='blob')")
                                        .arg(InstructionVerdicts::table())
                                  : QStringLiteral("NULL");
        db::Statement q(connection, QStringLiteral("SELECT 候选人ID,%1,CASE WHEN %1 IS NULL THEN 主要成就文档 END"
                                                   " FROM 候选人补充信息 s%2")
                                        .arg(known, selection.childWhere()));
        // Keeps a candidate with several rows in this table to one hint.
        QSet<qint64> told;
        while (q.step()) {
            const qint64 owner = q.int64(0);
            if (!selected.contains(owner) || told.contains(owner))
                continue;
            // A NULL verdict means the row brought its document along to be searched; otherwise
            // the kept verdict decides, non-zero meaning the instruction is there.
            const bool holds = q.isNull(1) ? TemplateInstruction::foundIn(q.bytes(2)) : q.int64(1) != 0;
            if (!holds)
                continue;
            told.insert(owner);
            out << PlausibilityHint{owner, table, column, 0,
                                    QStringLiteral("主要成就文档中仍有模板的填写说明（……%1。），请删除该段")
                                        .arg(TemplateInstruction::text())};
        }
        // Ends the read before the commit, so that no open statement holds on to the snapshot.
        q.reset();
        snapshot.commit();
    }
    // one candidate's hints together, the candidate row's first
    std::stable_sort(out.begin(), out.end(),
                     [](const PlausibilityHint &a, const PlausibilityHint &b) { return a.candidate < b.candidate; });
    return out;
}

} // namespace ovra::nomination
