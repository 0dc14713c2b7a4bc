#pragma once
#include <QString>

namespace ovra::shell {

enum class SpecialFolder { Documents };

// Temporary files, the user's documents folder and the work folder.
class FileUtilities {
public:
    static QString GetEnvironmentValue(const QString &name);
    // A fresh name in the private work folder of this run (see WorkFolder).
    // With an empty suffix the empty file (mode 0600) stays on disk; otherwise
    // it is removed and the name returned with the suffix appended (a name
    // that does not exist: create it for the owner only).
    static QString MakeTempFileName(const QString &suffix);
    static QString GetSpecialFolder(SpecialFolder folder); // no trailing separator; empty when unknown
    // The documents folder + "/Ovra2009/", created when missing.
    static QString GetDocumentFolder();
};

} // namespace ovra::shell
