/*
 * Declares the page class that pairs two record sets, one for the groups and one for the members,
 * with a grid each and with their own append, delete, save and cancel actions. Two flags and the
 * raw pointers to sets and widgets are the state its methods share. The grouping mode has a box,
 * two radio buttons and a save action of its own. The public getters hand out the same pointers
 * that the private part holds, so a caller works on the live sets and widgets.
 */
#pragma once
#include "TBasePage.h"

class QGroupBox;
class QRadioButton;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::management {

// The selecting department's committee: its groups with their voters and the
// members of the current group, both edited in place; the mode box switches
// between grouping and single-group mode.
class TPageCommittee : public shell::TBasePage {
    Q_OBJECT
public:
    TPageCommittee(QWidget *owner, int tag);
    bool CloseQuery() override;

    void ActionGroupAppendExecute();
    void ActionGroupDeleteExecute();
    void ActionGroupSaveExecute();
    void ActionGroupCancelExecute();
    void ActionIsGroupingSaveExecute();
    void ActionMemberAppendExecute();
    void ActionMemberDeleteExecute();
    void ActionMemberSaveExecute();
    void ActionMemberCancelExecute();
    bool ActionGroupAppendUpdate() const;
    bool ActionMemberAppendUpdate() const;
    void DBGridGroupCellClick();

    // The getters return the page's own pointers, not copies: an edit or a move made through them
    // acts on the set that the page itself works with.
    db::RecordSet *committee() const { return QueryCommittee; }
    db::RecordSet *members() const { return QueryMember; }
    widgets::DBGrid *groupGrid() const { return DBGridGroup; }
    widgets::DBGrid *memberGrid() const { return DBGridMember; }
    QGroupBox *modeBox() const { return GroupBoxMode; }
    QGroupBox *groupBox() const { return GroupBoxGroup; }
    QGroupBox *memberBox() const { return GroupBoxMember; }
    QRadioButton *groupingButton() const { return RBDoGroup; }
    QRadioButton *singleGroupButton() const { return RBNotGroup; }
    widgets::Action *groupAppend() const { return ActionGroupAppend; }
    widgets::Action *groupDelete() const { return ActionGroupDelete; }
    widgets::Action *groupSave() const { return ActionGroupSave; }
    widgets::Action *groupCancel() const { return ActionGroupCancel; }
    widgets::Action *memberAppend() const { return ActionMemberAppend; }
    widgets::Action *memberDelete() const { return ActionMemberDelete; }
    widgets::Action *memberSave() const { return ActionMemberSave; }
    widgets::Action *groupingSave() const { return ActionIsGroupingSave; }

private:
    void applyModeFilter();
    void followGroup();
    // The checks take a reference, so the caller must already have a set to pass.
    void checkGroup(db::RecordSet &set);
    void checkMember(db::RecordSet &set);
    // These two helpers are static and take the set as an argument, so the same code can serve the
    // committee and the member set.
    static bool editing(const db::RecordSet *set);
    static void reopenAt(db::RecordSet *set, int index);

    bool m_recommending = false;
    bool m_memberCaptionFollows = false;
    // Unlike the two flags above, the pointers have no initial value here, so the constructor has
    // to assign each one before anything reads it.
    db::RecordSet *QueryCommittee;
    db::RecordSet *QueryMember;
    QGroupBox *GroupBoxMode;
    QRadioButton *RBDoGroup;
    QRadioButton *RBNotGroup;
    QGroupBox *GroupBoxGroup;
    QGroupBox *GroupBoxMember;
    widgets::DBGrid *DBGridGroup;
    widgets::DBGrid *DBGridMember;
    widgets::Action *ActionGroupAppend;
    widgets::Action *ActionGroupDelete;
    widgets::Action *ActionGroupSave;
    widgets::Action *ActionGroupCancel;
    widgets::Action *ActionIsGroupingSave;
    widgets::Action *ActionMemberAppend;
    widgets::Action *ActionMemberDelete;
    widgets::Action *ActionMemberSave;
    widgets::Action *ActionMemberCancel;
};

} // namespace ovra::management
