#pragma once
#include "PackageCandidate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class AttachedPackage;

// An exchange package opened on its own read-only connection with the
// defences for files from other parties. Opening checks that every package
// table is there with the columns that link its rows, that the settings
// table can be read and that the rows are fit to import (PackageCheck);
// any failure is a Chinese text naming the file (and the table).
class PackageFile {
public:
    // asks for the password agreed with the sender when `password` (the
    // installation's) does not open the file; empty: none to give
    using PasswordAsker = std::function<QString(const QString &fileName)>;
    static std::unique_ptr<PackageFile> open(const QString &path, const QString &password,
                                             const PasswordAsker &ask = {});
    // Opened to be imported into `local` at once: attached to it read-only
    // from the start, checked and read through it, so that every page is
    // decrypted once, for the checks and the copy alike, and kept until the
    // package goes (when it is detached).
    static std::unique_ptr<PackageFile> openInto(db::Connection &local, const QString &path, const QString &password,
                                                 const PasswordAsker &ask = {});
    ~PackageFile();

    // the package's own connection (for what only it holds: the page's tables)
    db::Connection &connection() { return *m_connection; }
    // Where the package's rows are read: `local` when opened into it (then
    // attached as `schema()`), else the package's own connection ("main").
    db::Connection &reader();
    QString schema() const;
    // a package table as a statement on reader() names it
    QString table(const QString &name) const;
    // the attachment made at opening, when to `local`; null otherwise
    AttachedPackage *attachedTo(const db::Connection &local);
    const QString &path() const { return m_path; }
    QString fileName() const;

    QList<PackageCandidate> candidates(); // not marked deleted, in the package's order
    QString setting(const QString &key);  // first row; empty when none
    QStringList committeeUuids();
    bool hasCommitteeRows(); // department information, groups or members
    // The package's columns of one of its tables, in their order.
    const QStringList &columns(const QString &table);
    bool hasColumn(const QString &table, const QString &column);
    // The rows of `table` whose `column` holds `key` (ASCII letters without
    // case, as the column compares), in the package's order. Package tables
    // have no indexes: the first call per table and column reads the table
    // once and keeps where each key is, so an import does not read the whole
    // package again for every candidate.
    QList<qint64> rowsWhere(const QString &table, const QString &column, const QString &key);
    static QString keyOf(const QString &value);

    static QString missingFileText(const QString &path);
    // the file as messages name it: the whole path, as the system writes it
    static QString shownPath(const QString &path);

    // The key the file was opened with, for attaching it to another connection.
    const QString &password() const { return m_password; }
    // The file on disk is still the one that was checked at opening: the same
    // file (not one put in its place), neither written nor grown since, nor
    // its write-ahead log. Asked while the file is locked for reading.
    bool unchangedSinceCheck() const;
    static QString changedText(const QString &fileName);

private:
    // null when no password was given; `used` takes the password that opened it
    static std::unique_ptr<db::Connection> openAgreed(const QString &path, const PasswordAsker &ask, QString *used,
                                                      bool pagesHere);
    static std::unique_ptr<PackageFile> openOn(db::Connection *local, const QString &path, const QString &password,
                                               const PasswordAsker &ask);
    void attachTo(db::Connection &local);
    void restoreCellCheck();
    // what identifies the file's state on disk: device, inode, size,
    // modification and change time of the file and of its write-ahead log
    using Fingerprint = std::array<qint64, 14>;
    static Fingerprint fingerprintOf(const QString &path);

    PackageFile(QString path, QString password, std::unique_ptr<db::Connection> connection);
    void validate();
    QString m_path;
    QString m_password;
    Fingerprint m_checked{};
    std::unique_ptr<db::Connection> m_connection;
    db::Connection *m_host = nullptr; // the connection it is attached to
    int m_cellCheckBefore = 0;        // the host's, set again after the checks
    std::unique_ptr<AttachedPackage> m_attached; // goes before the connection
    QHash<QString, QStringList> m_columns;
    QHash<QString, QHash<QString, QList<qint64>>> m_rows; // table and column -> key -> rows
};

} // namespace ovra::exchange
