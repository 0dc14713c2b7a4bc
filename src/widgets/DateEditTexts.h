#pragma once
#include <QString>

namespace ovra::widgets {

// Texts of the date-entry controls of the whole program, set once at start.
struct DateEditTexts {
    static QString today;       // the button that enters today's date
    static QString clear;       // the button that empties the date
    static QString invalidDate; // the message for a text that is no date
};

} // namespace ovra::widgets
