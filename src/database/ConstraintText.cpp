/*
 * Turns SQLite constraint errors into Chinese sentences a user can act on. The withExplanation
 * overload with a Connection first filters by text, then loads the column limits and passes both
 * to the overload without one. That one asks explanation for a sentence and puts it above the
 * engine's own text, or returns the engine text alone when no pattern matches.
 */
#include "ConstraintText.h"

#include <QRegularExpression>

namespace ovra::db {

namespace {
QString lengthSentence(const QString &subject, int limit)
{
    return QStringLiteral("%1最多只能填写 %2 个字符，输入的内容超出了长度，请缩短后再保存。").arg(subject).arg(limit);
}
} // namespace

QString ConstraintText::explanation(const QString &engineText, const QString &table, const ColumnLimits::Map &limits,
                                    const Captions &captions)
{
    // "CHECK constraint failed: <constraint>" (ours are named after their column),
    // "NOT NULL constraint failed: <table>.<column>"
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: (?:.*length\\(\\s*\"?([^\")]+)\"?\\s*\\)|([^\\s,]+))"));
    static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: (?:[^\\s.]+\\.)?([^\\s,]+)"));
    auto caption = [&captions](const QString &column) { return captions.value(column, column); };
    if (const QRegularExpressionMatch m = check.match(engineText); m.hasMatch()) {
        // A constraint given as an expression, such as length(NAME) <= 20, yields NAME through the
        // first group; one named after its column yields the name through the second.
        const QString column = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        const int limit = ColumnLimits::find(limits, column);
        const QString where = table.isEmpty() ? QString() : QStringLiteral("（%1）").arg(table);
        if (limit > 0)
            return lengthSentence(QStringLiteral("“%1”%2").arg(caption(column), where), limit);
        return QStringLiteral("“%1”%2的内容不符合要求，请修改后再保存。").arg(caption(column), where);
    }
    // the record set's own refusal of a row without a required value
    static const QRegularExpression required(QStringLiteral("^Field '([^']+)' must have a value"));
    // Both patterns capture the column in group 1, so one sentence serves both; "NOT NULL
    // constraint failed: T.NAME" gives NAME.
    for (const QRegularExpression *e : {&notNull, &required})
        if (const QRegularExpressionMatch m = e->match(engineText); m.hasMatch())
            return QStringLiteral("“%1”必须填写，请填写后再保存。").arg(caption(m.captured(1)));
    return {};
}

QString ConstraintText::tooLong(const QString &caption, int limit)
{
    return lengthSentence(QStringLiteral("“%1”").arg(caption), limit);
}

QString ConstraintText::notInteger(const QString &caption, const QString &text)
{
    // The two-argument arg fills both places in one pass, so a %1 typed by the user stays as it
    // is.
    return caption.isEmpty() ? QStringLiteral("“%1”不是整数，这里只能填写整数。").arg(text)
                             : QStringLiteral("“%1”只能填写整数，“%2”不是整数。").arg(caption, text);
}

QString ConstraintText::withExplanation(const QString &engineText, const QString &table,
                                        const ColumnLimits::Map &limits, const Captions &captions)
{
    const QString line = explanation(engineText, table, limits, captions);
    return line.isEmpty() ? engineText : line + QLatin1Char('\n') + engineText;
}

QString ConstraintText::withExplanation(Connection &connection, const QString &engineText, const QString &table,
                                        const Captions &captions)
{
    // Spares other errors the read of the limits. A new pattern in explanation needs its wording
    // let through here too.
    if (!engineText.contains(QLatin1String("constraint failed")) && !engineText.contains(QLatin1String("must have a value")))
        return engineText;
    ColumnLimits::Map limits;
    try {
        limits = ColumnLimits::of(connection, table);
    } catch (...) {
        // the sentence without the limit is still better than none
    }
    return withExplanation(engineText, table, limits, captions);
}

} // namespace ovra::db
