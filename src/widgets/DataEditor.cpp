/*
 * Passes an editor's binding, display and user writes to its FieldLink, which calls back to show
 * values and to announce a length limit.
 */
#include "DataEditor.h"

#include "FieldLink.h"

#include <QWidget>

namespace ovra::widgets {

DataEditor::DataEditor(QObject *self, Show show) : m_link(new FieldLink(self, std::move(show)))
{
    m_link->setLimitHandler([this](int length) { applyMaxLength(length); });
}

void DataEditor::bind(DataSource *source, const QString &field) { m_link->bind(source, field); }

bool DataEditor::editModified() const { return m_link->editModified(); }

bool DataEditor::showing() const { return m_link->showing(); }

bool DataEditor::writeUser(const QVariant &value) { return m_link->showing() ? false : m_link->write(value); }

void DataEditor::redisplay() { m_link->redisplay(); }

bool DataEditor::flushEditors(QWidget *root)
{
    if (!root)
        return true;
    bool ok = true;
    // findChildren() leaves out the root itself, so it is flushed here.
    if (auto *self = dynamic_cast<DataEditor *>(root))
        ok = self->flush();
    // flush() stands left of the && so that the remaining editors still flush after one has
    // refused.
    for (QWidget *w : root->findChildren<QWidget *>())
        if (auto *editor = dynamic_cast<DataEditor *>(w))
            ok = editor->flush() && ok;
    return ok;
}

} // namespace ovra::widgets
