#pragma once
#include "CliCommand.h"

#include <memory>

namespace ovra::db {
class Connection;
}

namespace ovra::cli {

// A command that works on the local database: the one beside the
// executable unless --database names another, opened with the
// installation's password, or with the database's own password when it has
// one (asked on the terminal or read from --password-fd).
class DatabaseCommand : public CliCommand {
public:
    QList<QCommandLineOption> options() const override;
    static QCommandLineOption databaseOption();
    static QCommandLineOption passwordFdOption();
    // --password-fd N as given; false with an error text when N is no open descriptor
    static bool takeDescriptor(const QString &value, QString *error);
    // set by the global --database before the command's own options
    static void setDefaultDatabase(const QString &path);

protected:
    int execute(QCommandLineParser &parser) final;
    virtual QList<QCommandLineOption> commandOptions() const { return {}; }
    virtual int execute(QCommandLineParser &parser, db::Connection &database) = 0;
    // a command that promises to change nothing opens the file as it is: no
    // leftover parts removed, no missing index added
    // (read-only, unless the command writes other files through the
    // connection: the engine gives files it attaches the database's mode)
    virtual bool changesNothing(QCommandLineParser &) const { return false; }
    virtual bool writesBeside() const { return false; }
    // the key the local database was opened with
    QString localKey() const;
    // what packages are written and read with: the installation's password
    static QString packagePassword();
    // a database too damaged to open: a command that can mend it does so
    // here and returns its status; -1 tells the damage as any command does
    virtual int executeOnDamaged(QCommandLineParser &, const QString &) { return -1; }
};

} // namespace ovra::cli
