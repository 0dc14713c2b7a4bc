/*
 * Puts a placeholder's value into the plan; the first value wins whatever its letter case, and a
 * repeat returns before anything is cut or stored.
 */
#include "FillPlan.h"

#include "OfficeError.h"
#include "Placeholder.h"

namespace ovra::printing {

namespace {

QString firstCharacters(const QString &text, int count)
{
    // Counts UTF-16 units: for one letter and then a surrogate pair, a count of 2 gives 1 + 2 = 3.
    qsizetype units = 0;
    for (int n = 0; n < count && units < text.size(); ++n)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return text.left(units);
}

} // namespace

void FillPlan::put(const QString &placeholder, const QString &value)
{
    if (!Placeholder::is(placeholder))
        throw office::OfficeError(QStringLiteral("“%1”不是打印模板的标记。").arg(placeholder));
    for (const auto &p : std::as_const(placeholders))
        if (p.first.compare(placeholder, Qt::CaseInsensitive) == 0)
            return; // filled already: in the document a later value would find nothing
    placeholders.append({placeholder, firstCharacters(value, MaxValueLength)});
}

} // namespace ovra::printing
