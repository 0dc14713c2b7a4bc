/*
 * Gives the shared date-control texts their English defaults, which other code can replace.
 */
#include "DateEditTexts.h"

namespace ovra::widgets {

QString DateEditTexts::today = QStringLiteral("Today");
QString DateEditTexts::clear = QStringLiteral("Clear");
QString DateEditTexts::invalidDate = QStringLiteral("Invalid date");

} // namespace ovra::widgets
