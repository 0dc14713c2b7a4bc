#pragma once
#include <QString>

namespace ovra::shell {
class TGlobalData;
}

namespace ovra::management {

// The committee's multi-step writes: numbering, deleting groups and members
// with renumbering, and switching between grouping and single-group mode.
// Every write runs in one transaction: a failure leaves groups, members,
// candidates and the setting as they were.
class CommitteeKeeper {
public:
    explicit CommitteeKeeper(shell::TGlobalData &data);

    static QString defaultGroupName() { return QStringLiteral("不分组"); }
    // A new group identity: 38 characters, upper-case, braces.
    static QString newUuid();
    // Whether a group of this name is shown under the stored `是否分组`.
    static bool groupShown(const QString &groupingSetting, const QString &name);
    // A refused post of a group or member, in the words the user reads.
    static QString translatePostError(QString message);

    // 1 + the highest number of this year's and department's groups (1 for the first).
    int nextGroupNumber();
    // 1 + the highest number among the group's members.
    int nextMemberNumber(qlonglong groupId);

    // Removes the group and its members; the groups after it move up by one.
    void deleteGroup(qlonglong groupId);
    // Removes the member; the members after it in its group move up by one.
    void deleteMember(qlonglong memberId);

    // To grouping mode: every candidate loses its group and its votes.
    void switchToGrouping();
    // To single-group mode: with a department set up, every candidate joins
    // its default group (made when missing, reused otherwise) and loses its
    // votes; without one only the setting changes.
    void switchToSingleGroup();
    // In single-group mode with a department set up: the default group, made
    // when missing, with every candidate that has no group attached to it.
    // Groups, votes and assigned candidates stay as they are. Returns the
    // group's UUID, or an empty text when there is nothing to do.
    QString ensureDefaultGroup();

private:
    bool departmentSetUp() const;
    // the department's default group, made when missing (inside the caller's transaction)
    QVariant defaultGroupUuid();
    void writeMode(const QString &value);
    void restoreSettings();

    shell::TGlobalData &m_data;
};

} // namespace ovra::management
