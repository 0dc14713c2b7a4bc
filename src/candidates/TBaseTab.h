#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class DataSource;
}

namespace ovra::candidates {

// The base of every tab of the candidate editor: caption, binding of the
// tab's data sources to the editor's record sets by name, year lists, the
// unsaved-change test, required-field check, and the four list commands.
// A tab builds its controls in its constructor and then calls
// bindDataSets() with the editor's record sets.
class TBaseTab : public QWidget {
    Q_OBJECT
public:
    explicit TBaseTab(QWidget *owner);
    ~TBaseTab() override;

    QString TabCaption() const { return FTabCaption; }
    db::RecordSet *TabDataSet() const { return FTabDataSet; }
    int MaxRecord() const { return FMaxRecord; }

    virtual bool ValueModified() const;
    // Asked before the editor closes: a tab with work still going on outside
    // the program ends it first (or keeps the editor open by returning false).
    virtual bool CloseQuery() { return true; }
    virtual void TabActived(QObject *sender);
    virtual bool CheckError(QWidget *&component, QString &message) const;
    void ShowError();
    virtual void MonthPopupEditPropertiesPopup(QObject *sender);
    // data sources that were meant to show one of the editor's record sets (they
    // have none of their own) and matched none by name
    const QStringList &unboundDataSources() const { return m_unbound; }

    widgets::Action *BaseActionAppend;
    widgets::Action *BaseActionDelete;
    widgets::Action *BaseActionMoveUp;
    widgets::Action *BaseActionMoveDown;

    void BaseActionAppendExecute();
    void BaseActionDeleteExecute();
    void BaseActionMoveUpExecute();
    void BaseActionMoveDownExecute();
    bool BaseActionAppendUpdate() const;
    QString limitText() const;
    bool BaseActionDeleteUpdate() const;
    bool BaseActionMoveUpUpdate() const;
    bool BaseActionMoveDownUpdate() const;

protected:
    // data source "DS<stem>" shows record set "CDS<stem>"; then year lists on
    // the free-text combo boxes with tag 1
    void bindDataSets(const QList<db::RecordSet *> &dataSets);
    // the list the tab's commands work on; its row limit and (when the
    // catalog names one) the caption come from the table catalog
    void showList(widgets::DataSource *source);

    QString FTabCaption;
    db::RecordSet *FTabDataSet = nullptr;
    int FMaxRecord = 10;

private:
    bool quiet() const;
    QStringList m_unbound;
    int number() const; // 序号 of the current row
};

} // namespace ovra::candidates
