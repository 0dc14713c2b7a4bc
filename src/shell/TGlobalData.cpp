/*
 * Opens the local database and keeps what the pages share: one main connection, the lookup record
 * sets read through it, and the settings table. open() must run before the queries or settings are
 * used; it first releases whatever an earlier call left. A second, read-only connection is made on
 * another thread meanwhile and collected on the first readingConnection() call. Record sets are
 * children of this object, and releaseQueries() takes everything down in dependency order.
 */
#include "TGlobalData.h"

#include "BackgroundIntegrityCheck.h"
#include "Connection.h"
#include "DbError.h"
#include "InstallationLayout.h"
#include "IntegrityCheck.h"
#include "LocalDatabase.h"
#include "NullRule.h"
#include "RecordSet.h"

namespace ovra::shell {

namespace {
TGlobalData *g_instance = nullptr;
}

TGlobalData::TGlobalData()
{
    g_instance = this;
}

TGlobalData::~TGlobalData()
{
    releaseQueries();
    if (g_instance == this)
        g_instance = nullptr;
}

TGlobalData *TGlobalData::instance() { return g_instance; }

QString TGlobalData::applicationTitle() { return QStringLiteral("中国澄川院院士候选人提名系统"); }

QString TGlobalData::defaultDatabasePath()
{
    return InstallationLayout::current().prepareDatabase();
}

db::Connection &TGlobalData::connection() const
{
    if (!m_connection)
        throw db::DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    return *m_connection;
}

// The first call waits for the background opening to finish; get() then leaves the future invalid,
// so later calls return the stored pointer at once. A failed opening is remembered as null and not
// tried again until the next open().
db::Connection *TGlobalData::readingConnection()
{
    if (m_openingReader.valid())
        m_reader = m_openingReader.get();
    return m_reader.get();
}

QString TGlobalData::takeIntegrityVerdict()
{
    if (!m_check)
        return {};
    // Read before the reset, which destroys the check. From then on integrityCheck() returns null
    // and a further call here gives the empty text.
    const bool sound = m_check->sound();
    m_check.reset();
    return sound ? QString() : db::IntegrityCheck::damagedText(m_path);
}

void TGlobalData::releaseQueries()
{
    // the record sets go before the connection they read from
    const auto children = findChildren<db::RecordSet *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    // The members still point at the sets just deleted; nulling them lets ReadSetting() and
    // WriteSetting() notice the closed state. A new query member belongs in this list too.
    for (db::RecordSet **q : {&QueryValidDepartment, &QueryNation, &QueryProvince, &QueryProfTitle,
                              &QuerySchoolLevel, &QueryDegree, &QueryDictParty, &QueryCompanyType,
                              &QueryIndustryType, &QueryMinistriesType, &QueryAllDepartment, &QueryAcad,
                              &QueryHighProfTitle, &QueryCountry, &QuerySetup, &QueryTemp})
        *q = nullptr;
    // Waits for the background opening and drops its connection at once, so no thread still has
    // the file open when this function returns.
    if (m_openingReader.valid())
        m_openingReader.get();
    m_reader.reset();
    m_check.reset();
    m_connection.reset();
}

// Makes the set as a child of this object, which is how releaseQueries() finds it, and leaves it
// closed; open() opens the lists together afterwards.
db::RecordSet *TGlobalData::lookup(const QString &sql, bool readOnly)
{
    auto *set = new db::RecordSet(*m_connection, this);
    set->setSql(sql);
    set->setReadOnly(readOnly);
    return set;
}

// Calling it again deletes the earlier record sets, so pointers a page took from them before are
// no longer valid.
void TGlobalData::open(const QString &databasePath, const QString &password)
{
    releaseQueries();
    m_check.reset();
    m_connection = nomination::LocalDatabase::open(databasePath, password, m_check);
    m_path = databasePath;
    // the key's derivation and the first pages of the second connection cost
    // as much as the first: made while the start goes on
    m_openingReader = std::async(std::launch::async, [databasePath, password]() -> std::unique_ptr<db::Connection> {
        try {
            auto reader = db::Connection::openReadOnly(databasePath, password);
            // A negative cache_size counts KiB, so this allows 65536 KiB, that is 64 MiB, for this
            // connection.
            reader->execScript(QStringLiteral("PRAGMA cache_size = -65536"));
            return reader;
        } catch (const db::DbError &) {
            return nullptr;
        }
    });

    const bool ro = true;
    // "+" of the original dialect is "||" here: null when either side is null
    QueryValidDepartment = lookup(QStringLiteral("SELECT ID, 编码, 名称, 列表名 as Name FROM 视图有效学部 ORDER BY 编码"), ro);
    // This list joins code and name without blanks: code 01 and name 汉族 give "01-汉族", where the
    // others give "01 - 汉族".
    QueryNation = lookup(QStringLiteral("SELECT ID, 编码, 名称, (编码 || '-' || 名称) as Name FROM 字典民族 ORDER BY 编码"), ro);
    QueryProvince = lookup(QStringLiteral("SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name FROM 视图省市 ORDER BY 编码"), ro);
    QueryProfTitle = lookup(QStringLiteral("SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name FROM 字典职称 ORDER BY 编码"), ro);
    QuerySchoolLevel = lookup(QStringLiteral("SELECT *, (编码 || ' - ' || 名称) as Name FROM 字典学历"), ro);
    QueryDegree = lookup(QStringLiteral("SELECT *, (编码 || ' - ' || 名称) as Name FROM 字典学位"), ro);
    QueryDictParty = lookup(QStringLiteral("SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name FROM 字典党派 ORDER BY 编码"), ro);
    QueryCompanyType = lookup(QStringLiteral("SELECT ID, 编码, 名称 FROM 字典单位性质 ORDER BY 编码"), ro);
    QueryIndustryType = lookup(QStringLiteral("SELECT * FROM 字典产业性质 ORDER BY 编码"), ro);
    // Besides the named entry, the comparison also drops rows whose 名称 is null, since null <> text
    // is not true in SQL.
    QueryMinistriesType = lookup(QStringLiteral("SELECT * FROM 字典单位部门 WHERE 名称 <> '（特别提名小组）' ORDER BY 编码"), ro);
    QueryAllDepartment = lookup(QStringLiteral("SELECT * FROM 字典学部"), ro);
    // The left join keeps a person whose 学部ID matches no row, with 院士学部 null. PINYIN is not a
    // built-in SQLite collation, so the connection must supply it.
    QueryAcad = lookup(QStringLiteral("SELECT 院士.*, 字典学部.名称 AS 院士学部 FROM 院士 LEFT JOIN 字典学部 ON (院士.学部ID = 字典学部.ID) "
                                      "ORDER BY 姓名 COLLATE PINYIN"), ro);
    QueryHighProfTitle = lookup(QStringLiteral("SELECT ID, 编码, 名称, (编码 || ' - ' || 名称) as Name FROM 视图高级职称 ORDER BY 编码"), ro);
    QueryCountry = lookup(QStringLiteral("SELECT ID, 编码, 名称 FROM 字典国家"), ro);
    QuerySetup = lookup(QStringLiteral("SELECT * FROM 下发系统设置"), false);
    QuerySetup->setUpdateTable(QStringLiteral("下发系统设置"), {QStringLiteral("字段")});
    // Has no statement yet and is therefore left out of the opening loop below.
    QueryTemp = new db::RecordSet(*m_connection, this);

    // The pointers are all set before the first open(), so after a failure a list can be non-null
    // yet closed; test isActive() as well as the pointer.
    for (db::RecordSet *q : {QueryValidDepartment, QueryNation, QueryProvince, QueryProfTitle, QuerySchoolLevel,
                             QueryDegree, QueryDictParty, QueryCompanyType, QueryIndustryType, QueryMinistriesType,
                             QueryAllDepartment, QueryAcad, QueryHighProfTitle, QueryCountry, QuerySetup})
        q->open();
}

QString TGlobalData::ReadSetting(const QString &key)
{
    if (!QuerySetup || !QuerySetup->isActive())
        throw db::DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    // read by index: the shared set's current row belongs to whoever uses it
    const int row = QuerySetup->find(QStringLiteral("字段"), key);
    if (row < 0)
        return {};
    const QVariant v = QuerySetup->valueAt(row, QuerySetup->requireColumn(QStringLiteral("值")));
    // A null value reads the same as a missing key: both give the empty text.
    return db::NullRule::isNull(v) ? QString() : v.toString();
}

void TGlobalData::WriteSetting(const QString &key, const QString &value)
{
    if (!QuerySetup || !QuerySetup->isActive())
        throw db::DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    // Unlike ReadSetting(), this moves the shared set's current row, since edit() works on that
    // row.
    if (!QuerySetup->locate(QStringLiteral("字段"), key))
        return;
    QuerySetup->edit();
    QuerySetup->setValue(QStringLiteral("值"), value);
    try {
        QuerySetup->post();
    } catch (...) {
        // Leaves edit mode before passing the error on, so the shared set does not keep the
        // half-made change.
        QuerySetup->cancel();
        throw;
    }
}

} // namespace ovra::shell
