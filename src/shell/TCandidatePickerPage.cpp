/*
 * Builds a page around a candidate picker and forwards selection, list and grid access to it. The
 * constructor puts the picker at the top of the layout; a derived page then adds its own widgets
 * and finally calls addCommand, which appends the button row. The picker holds the marks, and both
 * the command's enabled state and markedIds() are read from there.
 */
#include "TCandidatePickerPage.h"

#include "Action.h"
#include "ActionBar.h"
#include "CandidatePicker.h"
#include "TGlobalData.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ovra::shell {

TCandidatePickerPage::TCandidatePickerPage(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    m_picker = new widgets::CandidatePicker(data->connection(), data->QueryAllDepartment, this);
    m_layout = new QVBoxLayout(this);
    // The stretch of 1 gives the picker the spare height.
    m_layout->addWidget(m_picker, 1);
}

widgets::DBGrid *TCandidatePickerPage::grid() const { return m_picker->grid(); }

db::RecordSet *TCandidatePickerPage::list() const { return m_picker->list(); }

widgets::Action *TCandidatePickerPage::selectAllAction() const { return m_picker->selectAllAction(); }

widgets::Action *TCandidatePickerPage::selectNoneAction() const { return m_picker->selectNoneAction(); }

void TCandidatePickerPage::ActionSelectAllExecute() { m_picker->selectAll(); }

void TCandidatePickerPage::ActionSelectNoneExecute() { m_picker->selectNone(); }

QList<qint64> TCandidatePickerPage::markedIds() const { return m_picker->markedIds(); }

widgets::Action *TCandidatePickerPage::addCommand(const QString &caption, const QString &icon,
                                                  std::function<void()> execute)
{
    // The condition is asked again at each evaluation, so the command follows the marks instead of
    // a state stored here.
    auto *command = new widgets::Action(caption, icon, this, std::move(execute), [this] { return m_picker->hasMarks(); });
    // Layouts fill downwards, so widgets added after this call would land below the buttons.
    m_layout->addLayout(widgets::ActionBar::create(this, {selectAllAction(), selectNoneAction(), command}));
    for (widgets::Action *a : {selectAllAction(), selectNoneAction(), command})
        a->evaluate();
    return command;
}

} // namespace ovra::shell
