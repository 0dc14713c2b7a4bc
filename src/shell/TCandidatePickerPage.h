#pragma once
#include "TBasePage.h"

#include <QList>

#include <functional>

class QVBoxLayout;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class Action;
class CandidatePicker;
class DBGrid;
} // namespace ovra::widgets

namespace ovra::shell {

// The base of a page that works on candidates chosen from the local list:
// the picker fills the page, the page adds what lies between it and the row
// of buttons, then its own command, which follows 全选 and 不选.
class TCandidatePickerPage : public TBasePage {
    Q_OBJECT
public:
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();

    widgets::CandidatePicker *picker() const { return m_picker; }
    widgets::DBGrid *grid() const;
    db::RecordSet *list() const;
    widgets::Action *selectAllAction() const;
    widgets::Action *selectNoneAction() const;

protected:
    TCandidatePickerPage(QWidget *owner, int tag);

    QVBoxLayout *pageLayout() const { return m_layout; }
    // The page's command, enabled while a candidate is marked; it closes the
    // page's layout with the row of buttons.
    widgets::Action *addCommand(const QString &caption, const QString &icon, std::function<void()> execute);
    QList<qint64> markedIds() const;

private:
    widgets::CandidatePicker *m_picker;
    QVBoxLayout *m_layout;
};

} // namespace ovra::shell
