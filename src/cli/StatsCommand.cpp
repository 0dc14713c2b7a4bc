/*
 * Prints the candidate statistics, either as text tables or as one JSON document. The options are
 * first turned into a filter, CandidateStats computes the tables for it, and the same tables then
 * feed both forms of output. Text columns are aligned by terminal width instead of string length,
 * since labels mix Chinese and Latin characters.
 */
#include "StatsCommand.h"

#include "CandidateStats.h"
#include "Connection.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace ovra::cli {

namespace {

// columns a text takes on a terminal: Han characters and full-width forms two
int displayWidth(const QString &text)
{
    int w = 0;
    for (const QChar ch : text) {
        // Works on UTF-16 units. A character outside the basic plane is two surrogates, neither of
        // them in these ranges, so it counts 1 + 1 = 2 columns. "学部AB" gives 2 + 2 + 1 + 1 = 6.
        const char16_t u = ch.unicode();
        w += (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                     (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                     (u >= 0xFFE0 && u <= 0xFFE6)
                 ? 2
                 : 1;
    }
    return w;
}

// The fill is counted in columns: "男" padded to 4 gets two spaces, not three. A text wider than
// the column is kept whole, because the fill never goes below zero.
QString padRight(const QString &text, int width) { return text + QString(std::max(0, width - displayWidth(text)), QLatin1Char(' ')); }
QString padLeft(const QString &text, int width) { return QString(std::max(0, width - displayWidth(text)), QLatin1Char(' ')) + text; }

// a positive integer option, 0 when not given; false on a bad value
bool idOption(QCommandLineParser &parser, const QString &option, qint64 *value)
{
    *value = 0;
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    *value = parser.value(option).trimmed().toLongLong(&ok);
    // "abc", "0" and "-3" are all refused, so a 0 in *value together with true can only mean that
    // the option was absent.
    return ok && *value > 0;
}

QJsonObject toJson(const management::StatsTable &t)
{
    QJsonArray rows;
    for (const auto &r : t.rows)
        rows.append(QJsonObject{{QStringLiteral("label"), r.label}, {QStringLiteral("count"), r.count}, {QStringLiteral("complete"), r.complete}});
    // The totals are asked from the table, not summed here, so JSON and text show the same
    // figures.
    return {{QStringLiteral("key"), t.key},
            {QStringLiteral("title"), t.title},
            {QStringLiteral("column"), t.column},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("total"), t.total()},
            {QStringLiteral("complete"), t.totalComplete()}};
}

} // namespace

QList<QCommandLineOption> StatsCommand::commandOptions() const
{
    return {{QStringLiteral("channel"), QStringLiteral("只统计该提名渠道（1、5 或 2）的候选人。"), QStringLiteral("渠道ID")},
            {QStringLiteral("division"), QStringLiteral("只统计拟提名该学部（字典学部的 ID）的候选人。"), QStringLiteral("学部ID")},
            {QStringLiteral("only"), QStringLiteral("只统计材料 complete（齐全）或 incomplete（不齐全）的候选人。"), QStringLiteral("材料")},
            formatOption()};
}

int StatsCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    QString error;
    // The format is checked first; a bad one comes back through error, not through the return
    // value.
    const bool json = wantsJson(parser, &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    management::StatsFilter filter;
    // An absent option leaves 0 in the filter, and the JSON output repeats that 0 in its "filter"
    // object.
    if (!idOption(parser, QStringLiteral("channel"), &filter.channel))
        return usageError(name(), QStringLiteral("--channel 需要一个提名渠道 ID（正整数）。"));
    if (!idOption(parser, QStringLiteral("division"), &filter.division))
        return usageError(name(), QStringLiteral("--division 需要一个学部 ID（正整数）。"));
    // Case and surrounding spaces are ignored, so " Complete" is accepted; an unknown word is an
    // error instead of silently counting everybody.
    if (parser.isSet(QStringLiteral("only"))) {
        const QString only = parser.value(QStringLiteral("only")).trimmed().toLower();
        if (only == QLatin1String("complete"))
            filter.completeness = management::StatsFilter::OnlyComplete;
        else if (only == QLatin1String("incomplete"))
            filter.completeness = management::StatsFilter::OnlyIncomplete;
        else
            return usageError(name(), QStringLiteral("--only 只能是 complete 或 incomplete。"));
    }

    management::CandidateStats stats(database);
    const QList<management::StatsTable> tables = stats.tables(filter);
    if (json) {
        QJsonArray list;
        for (const auto &t : tables)
            list.append(toJson(t));
        QJsonObject f{{QStringLiteral("channel"), filter.channel}, {QStringLiteral("division"), filter.division}};
        // The key is written even without --only, then with an empty text, so readers of the JSON
        // find the same keys each time.
        f.insert(QStringLiteral("only"), filter.completeness == management::StatsFilter::OnlyComplete     ? QStringLiteral("complete")
                                         : filter.completeness == management::StatsFilter::OnlyIncomplete ? QStringLiteral("incomplete")
                                                                                                          : QString());
        printJson(QJsonObject{{QStringLiteral("year"), stats.electionYear()}, {QStringLiteral("filter"), f}, {QStringLiteral("tables"), list}});
        return Success;
    }
    for (qsizetype i = 0; i < tables.size(); ++i) {
        // Blank lines go between tables, with none before the first.
        if (i > 0)
            printOut(QString());
        printTable(tables[i]);
    }
    return Success;
}

void StatsCommand::printTable(const management::StatsTable &table)
{
    const QString total = QStringLiteral("合计");
    const QString count = QStringLiteral("人数");
    const QString complete = QStringLiteral("材料齐全");
    // The label column must hold its heading, the total's label and the longest row label, so the
    // widths are gathered before any line is printed.
    int labelWidth = std::max(displayWidth(table.column), displayWidth(total));
    for (const auto &r : table.rows)
        labelWidth = std::max(labelWidth, displayWidth(r.label));
    // Digits take one column each, so size() serves as width here: a total of 12345 widens the
    // column from the heading's 4 to 5.
    const int countWidth = std::max(displayWidth(count), int(QString::number(table.total()).size()));
    const int completeWidth = displayWidth(complete);
    // Heading, rows and total all pass through this one lambda, which keeps their columns aligned.
    const auto line = [&](const QString &label, const QString &n, const QString &c) {
        printOut(padRight(label, labelWidth) + QStringLiteral("  ") + padLeft(n, countWidth) + QStringLiteral("  ") + padLeft(c, completeWidth));
    };
    printOut(table.title);
    line(table.column, count, complete);
    // The 4 is the two gaps of two spaces: widths 6, 4 and 8 give a rule of 22 dashes.
    printOut(QString(labelWidth + countWidth + completeWidth + 4, QLatin1Char('-')));
    for (const auto &r : table.rows)
        line(r.label, QString::number(r.count), QString::number(r.complete));
    line(total, QString::number(table.total()), QString::number(table.totalComplete()));
}

} // namespace ovra::cli
