/*
 * Keeps the committee's groups, members and candidates consistent while groups are numbered,
 * deleted or switched between modes. Each writing method opens a db::Transaction, does its
 * statements and commits last, so leaving early or throwing drops the work. The current year,
 * department and mode come from the settings in TGlobalData, which are held in memory as well as
 * in the database; the mode switches therefore reload them after a failure. Both
 * switchToSingleGroup() and ensureDefaultGroup() rely on defaultGroupUuid() to find or make the
 * group, inside their own transaction.
 */
#include "CommitteeKeeper.h"

#include "Connection.h"
#include "PostErrorText.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "Transaction.h"

#include <QUuid>

namespace ovra::management {

namespace {
// Binds a setting's text as a number where it is one: " 12 " becomes the integer 12, while an
// empty or non-numeric text is passed on unchanged as text.
QVariant departmentValue(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant(text);
}
} // namespace

CommitteeKeeper::CommitteeKeeper(shell::TGlobalData &data) : m_data(data) {}

// QUuid writes its hex digits in lower case, hence toUpper(); the 38 characters are 36 plus the
// two braces.
QString CommitteeKeeper::newUuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Exactly "0" shows the default group alone; any other value, an empty one included, shows all
// groups but the default.
bool CommitteeKeeper::groupShown(const QString &groupingSetting, const QString &name)
{
    const bool isDefault = name == defaultGroupName();
    return groupingSetting == QLatin1String("0") ? isDefault : !isDefault;
}

QString CommitteeKeeper::translatePostError(QString message)
{
    return db::PostErrorText::userWords(std::move(message));
}

int CommitteeKeeper::nextGroupNumber()
{
    const QVariant max = m_data.connection().scalar(
        QStringLiteral("SELECT MAX(序号) FROM 遴选委员会 WHERE 增选年度 = :year AND 遴选部门ID = :dept"),
        {{QStringLiteral("year"), m_data.ReadSetting(QStringLiteral("提名年份"))},
         {QStringLiteral("dept"), departmentValue(m_data.ReadSetting(QStringLiteral("遴选部门ID")))}});
    // MAX over no rows is NULL, which gives 1. The default group is inserted with number 0, so the
    // first group made beside it also gets 1.
    return max.isNull() ? 1 : max.toInt() + 1;
}

int CommitteeKeeper::nextMemberNumber(qlonglong groupId)
{
    const QVariant max = m_data.connection().scalar(
        QStringLiteral("SELECT MAX(序号) FROM 遴选委员会成员 WHERE 遴选委员会ID = :group"),
        {{QStringLiteral("group"), groupId}});
    return max.isNull() ? 1 : max.toInt() + 1;
}

void CommitteeKeeper::deleteGroup(qlonglong groupId)
{
    db::Connection &c = m_data.connection();
    const QVariantMap id{{QStringLiteral("id"), groupId}};
    db::Transaction t(c);
    // Read before the row is deleted, as the renumbering needs it: with groups 1, 2 and 3,
    // deleting 2 turns 3 into 2. A group without a number leaves no gap to close.
    const QVariant number = c.scalar(QStringLiteral("SELECT 序号 FROM 遴选委员会 WHERE ID = :id"), id);
    c.exec(QStringLiteral("DELETE FROM 遴选委员会成员 WHERE 遴选委员会ID = :id"), id);
    c.exec(QStringLiteral("DELETE FROM 遴选委员会 WHERE ID = :id"), id);
    if (!number.isNull())
        c.exec(QStringLiteral("UPDATE 遴选委员会 SET 序号 = 序号 - 1 WHERE 序号 > :n"),
               {{QStringLiteral("n"), number.toLongLong()}});
    t.commit();
}

void CommitteeKeeper::deleteMember(qlonglong memberId)
{
    db::Connection &c = m_data.connection();
    db::Transaction t(c);
    db::RecordSet row(c);
    row.setSql(QStringLiteral("SELECT 遴选委员会ID, 序号 FROM 遴选委员会成员 WHERE ID = :id"));
    row.setParam(QStringLiteral("id"), memberId);
    row.open();
    // An unknown id ends here without a commit, with nothing written.
    if (row.isEmpty())
        return;
    const QVariant group = row.value(QStringLiteral("遴选委员会ID"));
    const QVariant number = row.value(QStringLiteral("序号"));
    c.exec(QStringLiteral("DELETE FROM 遴选委员会成员 WHERE ID = :id"), {{QStringLiteral("id"), memberId}});
    // IS also matches a NULL group, where = would match no row, so members without a group are
    // renumbered among themselves.
    if (!number.isNull())
        c.exec(QStringLiteral("UPDATE 遴选委员会成员 SET 序号 = 序号 - 1 WHERE 遴选委员会ID IS :group AND 序号 > :n"),
               {{QStringLiteral("group"), group}, {QStringLiteral("n"), number.toLongLong()}});
    t.commit();
}

void CommitteeKeeper::writeMode(const QString &value) { m_data.WriteSetting(QStringLiteral("是否分组"), value); }

// Must run once the transaction is gone; reopening the dataset inside it would read the same
// unsaved values again.
void CommitteeKeeper::restoreSettings()
{
    // the settings list holds what was written inside the rolled-back transaction
    m_data.QuerySetup->close();
    m_data.QuerySetup->open();
}

void CommitteeKeeper::switchToGrouping()
{
    db::Connection &c = m_data.connection();
    try {
        // Declared inside the try block on purpose: unwinding destroys it, and so rolls back,
        // before the catch block reloads the settings.
        db::Transaction t(c);
        writeMode(QStringLiteral("1"));
        c.exec(QStringLiteral("UPDATE 候选人 SET 遴选委员会UUID = NULL"));
        c.exec(QStringLiteral("UPDATE 候选人 SET 遴选得票数 = NULL"));
        t.commit();
    } catch (...) {
        restoreSettings();
        throw;
    }
}

// Either setting at "-1" is enough for false.
bool CommitteeKeeper::departmentSetUp() const
{
    return m_data.ReadSetting(QStringLiteral("遴选部门类别ID")) != QLatin1String("-1") &&
           m_data.ReadSetting(QStringLiteral("遴选部门ID")) != QLatin1String("-1");
}

QVariant CommitteeKeeper::defaultGroupUuid()
{
    db::Connection &c = m_data.connection();
    const QVariantMap dept{{QStringLiteral("dept"), departmentValue(m_data.ReadSetting(QStringLiteral("遴选部门ID")))},
                           {QStringLiteral("name"), defaultGroupName()}};
    // The year is not part of the search, so a default group made in an earlier year is reused.
    // Should several match, the one with the lowest ID wins, which keeps the answer the same from
    // call to call.
    QVariant uuid = c.scalar(
        QStringLiteral("SELECT 遴选委员会UUID FROM 遴选委员会 WHERE 遴选部门ID = :dept AND 名称 = :name ORDER BY ID"), dept);
    if (uuid.isNull()) {
        uuid = newUuid();
        QVariantMap row = dept;
        row.insert(QStringLiteral("year"), m_data.ReadSetting(QStringLiteral("提名年份")));
        row.insert(QStringLiteral("uuid"), uuid);
        c.exec(QStringLiteral("INSERT INTO 遴选委员会 (增选年度, 遴选部门ID, 序号, 名称, 遴选委员会UUID) "
                              "VALUES (:year, :dept, 0, :name, :uuid)"),
               row);
    }
    return uuid;
}

void CommitteeKeeper::switchToSingleGroup()
{
    db::Connection &c = m_data.connection();
    try {
        db::Transaction t(c);
        writeMode(QStringLiteral("0"));
        // Without a department there is no group to join, so candidates keep their group and votes
        // and the mode alone is committed.
        if (departmentSetUp()) {
            const QVariant uuid = defaultGroupUuid();
            c.exec(QStringLiteral("UPDATE 候选人 SET 遴选委员会UUID = :uuid"), {{QStringLiteral("uuid"), uuid}});
            c.exec(QStringLiteral("UPDATE 候选人 SET 遴选得票数 = NULL"));
        }
        t.commit();
    } catch (...) {
        restoreSettings();
        throw;
    }
}

QString CommitteeKeeper::ensureDefaultGroup()
{
    // The empty result means grouping mode or no department; nothing has been written at that
    // point.
    if (m_data.ReadSetting(QStringLiteral("是否分组")) != QLatin1String("0") || !departmentSetUp())
        return {};
    db::Connection &c = m_data.connection();
    // No catch block is needed here, since this method writes no setting that would have to be
    // reloaded.
    db::Transaction t(c);
    const QVariant uuid = defaultGroupUuid();
    // candidates registered before the group existed belong to it too; votes stay
    c.exec(QStringLiteral("UPDATE 候选人 SET 遴选委员会UUID = :uuid WHERE 遴选委员会UUID IS NULL OR 遴选委员会UUID = ''"),
           {{QStringLiteral("uuid"), uuid}});
    t.commit();
    return uuid.toString();
}

} // namespace ovra::management
