/*
 * Declares the page for vote counts and opinions, whose record sets and widgets can be reached
 * from outside through plain accessors. The public Execute and CellClick methods are the ones its
 * actions and grids call, so calling them directly takes the same path as the user does.
 */
#pragma once
#include "TBasePage.h"

#include <QVariant>

class QGroupBox;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DBGrid;
class DBMemo;
class DBTextEdit;
class DataSource;
} // namespace ovra::widgets

namespace ovra::management {

// Group by group, each candidate's vote count (at most the group's number of
// voters) and the selecting department's opinion.
class TPageChooseSugg : public shell::TBasePage {
    Q_OBJECT
public:
    TPageChooseSugg(QWidget *owner, int tag);
    bool CloseQuery() override;

    void DBGridCommitteeCellClick();
    void DBGrid1CellClick();
    void ActionSaveExecute();
    void ActionCancelExecute();
    // Also decides whether CloseQuery has to ask.
    bool ActionSaveUpdate() const;
    int voteLimit() const { return m_voteLimit; }

    db::RecordSet *groups() const { return QueryCommittee; }
    db::RecordSet *candidates() const { return QueryCandlist; }
    db::RecordSet *opinion() const { return QueryDetailInfo; }
    widgets::DBGrid *groupGrid() const { return DBGridCommittee; }
    widgets::DBGrid *candidateGrid() const { return DBGrid1; }
    QGroupBox *opinionBox() const { return GroupBoxOpinion; }
    widgets::DBMemo *opinionMemo() const { return DBMemoOpinion; }
    widgets::DBTextEdit *voteEdit() const { return DBEditVotes; }
    widgets::Action *saveAction() const { return ActionSave; }

private:
    void followGroup();
    void setLimitFromGroup();
    // Throws db::DbError to refuse the row; returning normally lets the post go on.
    void checkVotes(db::RecordSet &set);
    void refuseNoNumber(const QString &typed);

    // Highest count allowed, read again from the current group before each check; 0 until a group
    // has been read.
    int m_voteLimit = 0;
    QVariant m_acceptedVotes; // the count the row showed before the user typed
    // Set once in the constructor; hides the opinion memo and changes the wording of titles and
    // questions.
    bool m_recommending = false;
    // Created with the page as parent, in the order in which each feeds the next.
    db::RecordSet *QueryCommittee;
    db::RecordSet *QueryCandlist;
    db::RecordSet *QueryDetailInfo;
    widgets::DataSource *DSCandlist;
    widgets::DataSource *DSDetailInfo;
    widgets::DBGrid *DBGridCommittee;
    widgets::DBGrid *DBGrid1;
    QGroupBox *GroupBoxOpinion;
    widgets::DBMemo *DBMemoOpinion;
    widgets::DBTextEdit *DBEditVotes;
    widgets::Action *ActionSave;
    widgets::Action *ActionCancel;
};

} // namespace ovra::management
