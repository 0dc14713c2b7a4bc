#pragma once
#include <QString>

namespace ovra::app {

// ovra's own options, read before the QApplication exists: --help and
// --version need no display, and a wrong option gets our line, not Qt's.
// Qt's own options (-platform, -style, …) are left for the QApplication.
class CommandLine {
public:
    enum class Action { Start, Help, Version, Error };

    static CommandLine parse(int argc, const char *const *argv);
    static QString helpText();

    Action action() const { return m_action; }
    QString database() const { return m_database; }
    QString error() const { return m_error; } // the whole line, for standard error

private:
    Action m_action = Action::Start;
    QString m_database;
    QString m_error;
};

} // namespace ovra::app
