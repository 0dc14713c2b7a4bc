#pragma once
#include <QString>

namespace ovra::shell {

// Where the running program keeps its local database and its installation
// settings (ovra.ini). Run from a writable folder that holds the database
// (the build folder, a portable copy), both stay beside the executable. An
// installed program cannot write there: its local database is the user's own
// copy in the data folder, made from the delivered database on first start
// and never overwritten, and its settings are read beside the delivered
// database, whose password they hold.
class InstallationLayout {
public:
    // `programFolder`: the executable's folder; `deliveredFolder`: where an
    // installation puts the delivered database; `userFolder`: the user's data
    // folder for the copy.
    InstallationLayout(const QString &programFolder, const QString &deliveredFolder, const QString &userFolder);
    // The layout of the running program (its own folders and the user's).
    static InstallationLayout current();

    static QString databaseFileName();
    bool usesUserCopy() const { return !m_deliveredPath.isEmpty(); }
    // The local database; for a user copy it may not exist yet.
    const QString &databasePath() const { return m_databasePath; }
    const QString &configFolder() const { return m_configFolder; }

    // Makes the user's copy when it is missing (written under a temporary
    // name, renamed when complete, readable only by the user) and returns
    // databasePath(). An existing copy is never touched. Throws AppError.
    QString prepareDatabase() const;

private:
    QString m_databasePath;
    QString m_configFolder;
    QString m_deliveredPath; // empty when the database beside the executable is used
};

} // namespace ovra::shell
