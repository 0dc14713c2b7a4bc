/*
 * Opens a package, checks it completely and then answers questions about its candidates, settings
 * and linked rows. open() and openInto() share openOn(), which takes a fingerprint of the file
 * before and after the checks and refuses the package if the two differ. With openInto() the
 * package is also attached to the local connection; reader(), schema() and table() hide that
 * difference, so a query should take its connection and its table names from them together. Column
 * lists and row indexes are read once and kept for the life of the object.
 */
#include "PackageFile.h"

#include "AppError.h"
#include "AttachedPackage.h"
#include "Connection.h"
#include "DbError.h"
#include "KeyCheck.h"
#include "NullRule.h"
#include "PackageCheck.h"
#include "PackageTables.h"
#include "Statement.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace ovra::exchange {

namespace {
constexpr int kEngineCacheKiB = 2000; // the engine's own page cache size

QString text(const QVariant &v) { return db::NullRule::isNull(v) ? QString() : v.toString(); }
} // namespace

PackageFile::PackageFile(QString path, QString password, std::unique_ptr<db::Connection> connection)
    : m_path(std::move(path)), m_password(std::move(password)), m_connection(std::move(connection))
{
}

// The local connection is held by plain pointer and used here, so it must outlive an attached
// package. The attachment is ended first, then the setting put back; an error is swallowed because
// a destructor must not throw.
PackageFile::~PackageFile()
{
    m_attached.reset();
    if (m_host) {
        try {
            restoreCellCheck();
        } catch (...) {
        }
    }
}

// The setting belongs to the whole local connection, not to the package alone. For an attached
// package this runs after the checks and again in the destructor, which writes the same saved
// value a second time.
void PackageFile::restoreCellCheck()
{
    m_host->execScript(QStringLiteral("PRAGMA cell_size_check = %1").arg(m_cellCheckBefore));
}

db::Connection &PackageFile::reader() { return m_attached ? *m_host : *m_connection; }

QString PackageFile::schema() const { return m_attached ? m_attached->schema() : QStringLiteral("main"); }

QString PackageFile::table(const QString &name) const
{
    // on the package's own connection unqualified, as it was always read
    return m_attached ? m_attached->table(name) : db::Connection::quoteIdentifier(name);
}

// Gives the attachment only to the connection that holds it; for another one, or for a package
// opened by open(), the result is null.
AttachedPackage *PackageFile::attachedTo(const db::Connection &local)
{
    return m_host == &local ? m_attached.get() : nullptr;
}

QString PackageFile::fileName() const { return QFileInfo(m_path).fileName(); }

QString PackageFile::shownPath(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

QString PackageFile::missingFileText(const QString &path)
{
    return QStringLiteral("找不到要导入的数据文件！\n%1").arg(path);
}

std::unique_ptr<PackageFile> PackageFile::open(const QString &path, const QString &password, const PasswordAsker &ask)
{
    return openOn(nullptr, path, password, ask);
}

std::unique_ptr<PackageFile> PackageFile::openInto(db::Connection &local, const QString &path, const QString &password,
                                                   const PasswordAsker &ask)
{
    return openOn(&local, path, password, ask);
}

void PackageFile::attachTo(db::Connection &local)
{
    // The old setting is saved before anything is attached, and m_host is set before the steps
    // that can fail. If attaching or the page check throws, the destructor then still knows what
    // to restore and where.
    m_cellCheckBefore = local.scalar(QStringLiteral("PRAGMA cell_size_check")).toInt();
    m_host = &local;
    m_attached = std::make_unique<AttachedPackage>(local, *this);
    local.checkPackagePages(m_attached->schema(), fileName());
}

std::unique_ptr<PackageFile> PackageFile::openOn(db::Connection *local, const QString &path, const QString &password,
                                                 const PasswordAsker &ask)
{
    // False for a folder as well as for a missing file; both get the same text.
    if (!QFileInfo(path).isFile())
        throw shell::AppError(missingFileText(path));
    // Taken before the first open, so that a write at any moment of the reading shows in the
    // comparison at the end.
    const Fingerprint before = fingerprintOf(path);
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<PackageFile> package;
    // Ends up as the password that really opened the file: the given one, or the one openAgreed()
    // got from the user. The package keeps it.
    QString opening = password;
    // attached, its pages are read by the local connection only
    const auto pages = local ? db::Connection::PackagePages::ReadElsewhere : db::Connection::PackagePages::CheckedHere;
    try {
        // the installation's password first: a file it opens costs one key derivation, not two
        try {
            connection = db::Connection::openPackage(path, password, pages);
        } catch (const db::DbError &e) {
            // Only a wrong key leads to a question. Other errors, or a caller without `ask`, go
            // straight to the outer handler, which words them for the user.
            if (!ask || !db::KeyCheck::wrongKey(e.code(), path))
                throw;
            connection = openAgreed(path, ask, &opening, !local);
            if (!connection) // no password to give: the engine says why the file does not open
                throw;
        }
        package.reset(new PackageFile(path, opening, std::move(connection)));
        // Inside the try, so that engine errors from attaching get the same wording as those from
        // opening.
        if (local)
            package->attachTo(*local);
    } catch (const db::DbError &e) {
        if (e.message().contains(QFileInfo(path).fileName())) // the package checks name the file themselves
            throw;
        // Kept apart from the general text below, which would send the user looking for another
        // password when the file is damaged.
        if (e.code() == db::DbError::kCorrupt)
            throw shell::AppError(QStringLiteral("数据文件“%1”已损坏或不完整，不能读取。\n%2").arg(shownPath(path), e.message()));
        throw shell::AppError(QStringLiteral("数据文件“%1”无法打开：它不是本系统的数据包，或其密码与本机数据库的密码不同。\n%2")
                                  .arg(shownPath(path), e.message()));
    }
    package->validate();
    if (local) // the copy reads pages checked already; the local file's own reads need not pay for it
        package->restoreCellCheck();
    else // the pages read by the checks go: the package stays open while the user chooses
        package->m_connection->execScript(QStringLiteral("PRAGMA cache_size = -%1").arg(kEngineCacheKiB));
    // written to while it was read: what was checked may not be what is there
    package->m_checked = fingerprintOf(path);
    // m_checked stays behind as the reference for unchangedSinceCheck(), which a caller can ask
    // again later.
    if (package->m_checked != before)
        throw shell::AppError(changedText(package->fileName()));
    return package;
}

// Asks up to three times. An empty answer to the first question returns null, and the caller then
// reports the engine's own error; an empty answer after a wrong password ends like three wrong
// ones, with the AppError below.
std::unique_ptr<db::Connection> PackageFile::openAgreed(const QString &path, const PasswordAsker &ask, QString *used,
                                                        bool pagesHere)
{
    // the whole path: packages of several senders often share one file name
    const QString name = shownPath(path);
    for (int tries = 3; tries > 0; --tries) {
        QString agreed = ask(name);
        if (agreed.isEmpty()) {
            if (tries == 3)
                return nullptr;
            break;
        }
        // The key is tried separately before the real open. An error that openPackage() throws
        // afterwards therefore leaves this function at once instead of counting as a wrong
        // password.
        const bool opens = db::KeyCheck::opensWith(path, agreed);
        std::unique_ptr<db::Connection> connection;
        if (opens)
            // its own checks speak for themselves
            connection = db::Connection::openPackage(path, agreed,
                                                     pagesHere ? db::Connection::PackagePages::CheckedHere
                                                               : db::Connection::PackagePages::ReadElsewhere);
        if (connection) {
            *used = agreed;
            return connection;
        }
        // A refused answer is overwritten before the next question; an accepted one has already
        // been handed over through `used`.
        agreed.fill(QLatin1Char('\0'));
    }
    throw shell::AppError(QStringLiteral("数据文件“%1”无法打开：本安装的数据库密码打不开它，输入的数据包密码也不正确。").arg(name));
}

// Seven numbers per file: slots 0 to 6 for the package, 7 to 13 for its -wal file. Two
// fingerprints are equal only if all of them are.
PackageFile::Fingerprint PackageFile::fingerprintOf(const QString &path)
{
    // Starts as all zeros, the state an absent file keeps. A -wal file that appears or vanishes
    // between two fingerprints thus counts as a change.
    Fingerprint f{};
    const auto add = [&f](const QString &file, size_t at) {
        struct stat s {};
        if (::stat(QFile::encodeName(file).constData(), &s) != 0)
            return; // absent: all zero
        // Device and inode reveal a file that was replaced by another of the same size and time.
        f[at] = qint64(s.st_dev);
        f[at + 1] = qint64(s.st_ino);
        f[at + 2] = qint64(s.st_size);
        f[at + 3] = qint64(s.st_mtim.tv_sec);
        // Whole seconds would miss a second write within the same second.
        f[at + 4] = qint64(s.st_mtim.tv_nsec);
        // set back by no one: a file written and given its old time again shows here
        f[at + 5] = qint64(s.st_ctim.tv_sec);
        f[at + 6] = qint64(s.st_ctim.tv_nsec);
    };
    add(path, 0);
    // In write-ahead mode SQLite puts changes into this file first, so the package itself can look
    // untouched although its content has changed.
    add(path + QStringLiteral("-wal"), 7);
    return f;
}

bool PackageFile::unchangedSinceCheck() const { return fingerprintOf(m_path) == m_checked; }

QString PackageFile::changedText(const QString &fileName)
{
    return QStringLiteral("数据文件“%1”在检查之后被修改或替换，不能导入。请关闭其他正在写该文件的程序，然后重新选择该文件。").arg(fileName);
}

// Asks the package's own connection even when it is attached, hence the plain table name. The list
// is kept because hasColumn() comes back for it with every column it looks up.
const QStringList &PackageFile::columns(const QString &table)
{
    auto it = m_columns.find(table);
    if (it == m_columns.end())
        it = m_columns.insert(table, m_connection->tableColumns(table));
    return *it;
}

bool PackageFile::hasColumn(const QString &table, const QString &column)
{
    // SQLite ignores the case of ASCII letters in column names, so a package may spell them
    // differently and still be readable.
    for (const QString &c : columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Goes from coarse to fine: tables, their columns, a trial read of the settings, then the rows.
// Each step builds on the one before; PackageCheck can rely on the tables and columns proven here.
void PackageFile::validate()
{
    const QString file = fileName();
    for (const QString &table : PackageTables::all()) {
        const QVariant found = reader().scalar(
            QStringLiteral("SELECT count(*) FROM %1 WHERE type = 'table' AND name = :N").arg(this->table(QStringLiteral("sqlite_master"))),
            {{QStringLiteral("N"), table}});
        if (found.toLongLong() == 0)
            throw shell::AppError(QStringLiteral("数据文件“%1”缺少表 %2，不是完整的数据包。").arg(file, table));
    }
    const auto need = [&](const QString &table, const QStringList &names) {
        for (const QString &column : names)
            if (!hasColumn(table, column))
                throw shell::AppError(
                    QStringLiteral("数据文件“%1”的表 %2 缺少列 %3，不是完整的数据包。").arg(file, table, column));
    };
    need(PackageTables::settings(), {QStringLiteral("字段"), QStringLiteral("值")});
    need(PackageTables::candidates(), {QStringLiteral("ID"), QStringLiteral("候选人UUID"), QStringLiteral("姓名"),
                                       QStringLiteral("证件号码"), QStringLiteral("是否删除")});
    for (const QString &table : PackageTables::children())
        need(table, {QStringLiteral("候选人UUID")});
    need(PackageTables::committee(), {QStringLiteral("遴选委员会UUID")});
    need(PackageTables::committeeMembers(), {QStringLiteral("遴选委员会UUID")});
    try {
        // proves a readable settings table; the value itself is not compared
        reader().scalar(QStringLiteral("SELECT 值 FROM %1 WHERE 字段 = '软件版本'").arg(table(PackageTables::settings())));
    } catch (const db::DbError &e) {
        throw shell::AppError(QStringLiteral("数据文件“%1”的表 下发系统设置 无法读取：%2").arg(file, e.message()));
    }
    // Only engine errors are reworded. The texts PackageCheck raises about damaged rows pass
    // through unchanged.
    try {
        PackageCheck(*this).run();
    } catch (const db::DbError &e) {
        throw shell::AppError(QStringLiteral("数据文件“%1”无法读取：%2").arg(file, e.message()));
    }
}

bool PackageFile::hasCommitteeRows()
{
    // The tables themselves are present in every validated package, so only their rows tell
    // whether a committee was sent.
    qint64 rows = 0;
    for (const QString &table : PackageTables::committeeTables())
        rows += reader().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(this->table(table))).toLongLong();
    return rows > 0;
}

// Lists the rows whose 是否删除 is '否', in rowid order; a null there leaves the row out. A missing
// 修改时间 is replaced by the literal NULL, so the query has six columns either way and the last field
// is simply empty.
QList<PackageCandidate> PackageFile::candidates()
{
    QList<PackageCandidate> list;
    // a package from an older sender may lack the column
    const QString modified = hasColumn(QStringLiteral("候选人"), QStringLiteral("修改时间")) ? QStringLiteral("修改时间") : QStringLiteral("NULL");
    db::Statement q(reader(), QStringLiteral("SELECT ID, rowid, 候选人UUID, 姓名, 证件号码, %1 FROM %2 WHERE 是否删除 = '否' ORDER BY rowid")
                                  .arg(modified, table(PackageTables::candidates())));
    while (q.step())
        list.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), text(q.value(2)), text(q.value(3)), text(q.value(4)),
                        text(q.value(5))});
    return list;
}

// Folds only a to z, as SQLite's NOCASE does; digits, braces and other letters stay. For 'b' the
// sum is 98 - 97 + 65 = 66, which is 'B', so {ab-1} and {AB-1} share one key.
QString PackageFile::keyOf(const QString &value)
{
    QString key = value;
    for (QChar &c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

// The first call for a table and column reads the whole table into an index; later calls are mere
// lookups, which matters when every candidate is looked up in every table. The rowids of a key
// come in ascending order, and an unknown key gives an empty list. The index is not refreshed.
QList<qint64> PackageFile::rowsWhere(const QString &table, const QString &column, const QString &key)
{
    const QString indexName = table + QLatin1Char('.') + column;
    auto it = m_rows.find(indexName);
    if (it == m_rows.end()) {
        QHash<QString, QList<qint64>> index;
        db::Statement q(reader(), QStringLiteral("SELECT rowid, %2 FROM %1 ORDER BY rowid")
                                      .arg(this->table(table), db::Connection::quoteIdentifier(column)));
        // An empty text is indexed, unlike null: an empty key finds the rows holding empty text
        // but not those without a value.
        while (q.step())
            if (!q.isNull(1)) // no value matches no key
                index[keyOf(q.value(1).toString())] << q.value(0).toLongLong();
        it = m_rows.insert(indexName, index);
    }
    return it->value(keyOf(key));
}

// A missing key and a null value both come back as an empty string; a caller cannot tell them
// apart.
QString PackageFile::setting(const QString &key)
{
    return text(reader().scalar(QStringLiteral("SELECT 值 FROM %1 WHERE 字段 = :K").arg(table(PackageTables::settings())),
                                {{QStringLiteral("K"), key}}));
}

QStringList PackageFile::committeeUuids()
{
    QStringList list;
    db::Statement q(reader(), QStringLiteral("SELECT 遴选委员会UUID FROM %1 ORDER BY rowid").arg(table(PackageTables::committee())));
    while (q.step()) {
        const QString uuid = text(q.value(0));
        // Keeps the first of equal values in rowid order, comparing exactly, with case. A null is
        // listed once as an empty string.
        if (!list.contains(uuid))
            list << uuid;
    }
    return list;
}

} // namespace ovra::exchange
