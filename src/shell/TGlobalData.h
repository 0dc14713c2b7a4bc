#pragma once
#include <QObject>
#include <QString>

#include <future>
#include <memory>

namespace ovra::db {
class BackgroundIntegrityCheck;
class Connection;
class RecordSet;
} // namespace ovra::db

namespace ovra::shell {

// The one connection to the local database, the shared lookup lists every
// page binds to, the scratch query and the settings store. Lives for the
// whole run; pages reach it through instance().
class TGlobalData : public QObject {
    Q_OBJECT
public:
    TGlobalData();
    ~TGlobalData() override;

    static TGlobalData *instance();
    static QString applicationTitle();
    // The local database: "ovra2019.mdb" beside the executable, or for an
    // installed program the user's copy, made on first use (InstallationLayout).
    // Throws AppError when the copy cannot be made.
    static QString defaultDatabasePath();

    // Opens the database and then the lookup lists in their order. A failure
    // is thrown with the engine's text; the lists after a failing one stay
    // closed.
    void open(const QString &databasePath, const QString &password);
    bool isOpen() const { return m_connection != nullptr; }
    db::Connection &connection() const;
    // A read-only connection of its own to the same file, opened beside the
    // start, for readings another thread does while this one works; null when
    // it cannot be had (a file opened read-only is read on one connection).
    // It sees what is committed: use it only when connection() is outside a
    // transaction.
    db::Connection *readingConnection();
    // The quick check of the open database, running beside the start; null
    // once it is over or when the database was checked on opening.
    db::BackgroundIntegrityCheck *integrityCheck() const { return m_check.get(); }
    // Ends the check once its verdict is in: the text of the damage, or empty
    // for a sound file. Nothing was written to a damaged file.
    QString takeIntegrityVerdict();

    // Settings of the table 下发系统设置. A key without a row reads as the
    // empty text; writing it does nothing, as the set of keys is delivered.
    QString ReadSetting(const QString &key);
    void WriteSetting(const QString &key, const QString &value);

    db::RecordSet *QueryValidDepartment = nullptr;
    db::RecordSet *QueryNation = nullptr;
    db::RecordSet *QueryProvince = nullptr;
    db::RecordSet *QueryProfTitle = nullptr;
    db::RecordSet *QuerySchoolLevel = nullptr;
    db::RecordSet *QueryDegree = nullptr;
    db::RecordSet *QueryDictParty = nullptr;
    db::RecordSet *QueryCompanyType = nullptr;
    db::RecordSet *QueryIndustryType = nullptr;
    db::RecordSet *QueryMinistriesType = nullptr;
    db::RecordSet *QueryAllDepartment = nullptr;
    db::RecordSet *QueryAcad = nullptr;
    db::RecordSet *QueryHighProfTitle = nullptr;
    db::RecordSet *QueryCountry = nullptr;
    db::RecordSet *QuerySetup = nullptr;
    db::RecordSet *QueryTemp = nullptr; // ad-hoc statements of the pages, opened on demand

private:
    db::RecordSet *lookup(const QString &sql, bool readOnly);
    void releaseQueries();

    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::BackgroundIntegrityCheck> m_check; // goes before the connection
    std::future<std::unique_ptr<db::Connection>> m_openingReader;
    std::unique_ptr<db::Connection> m_reader;
    QString m_path;
};

} // namespace ovra::shell
