#pragma once
#include <QString>

namespace ovra::db {

// A Chinese line for the engine failures a user meets most (file missing, not
// a database or a wrong password, read-only, disk full, locked), put above the
// engine's own text, which is kept unchanged. Core code: the pages' error box
// and the command line share it.
class EngineErrorText {
public:
    // the line for this failure, naming `file` when known; empty when none applies
    static QString explanation(int code, const QString &engineText, const QString &file = {});
    // the line above the engine's text, or the engine's text alone
    static QString withExplanation(int code, const QString &engineText, const QString &file = {});
};

} // namespace ovra::db
