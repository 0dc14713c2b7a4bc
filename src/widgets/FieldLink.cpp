/*
 * Carries values both ways between a column and its editor. Source signals lead to refresh(),
 * which clears the modified flag and calls redisplay(); user input goes through write(), which
 * starts editing if needed and stores the value. m_writing keeps the set's own signals from
 * redrawing the editor in the middle of a write, and m_showing lets the editor tell a displayed
 * value from typing.
 */
#include "FieldLink.h"

#include "DataSource.h"
#include "ErrorReporter.h"
#include "RecordSet.h"

#include <QWidget>

namespace ovra::widgets {

FieldLink::FieldLink(QObject *owner, Show show) : QObject(owner), m_show(std::move(show)) {}

void FieldLink::bind(DataSource *source, const QString &field)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_field = field;
    if (source) {
        connect(source, &DataSource::dataChanged, this, &FieldLink::refresh);
        connect(source, &DataSource::stateChanged, this, &FieldLink::stateChanged);
        connect(source, &DataSource::fieldChanged, this, [this](int c) {
            if (c == column())
                refresh();
        });
    }
    refresh();
}

db::RecordSet *FieldLink::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

int FieldLink::column() const
{
    db::RecordSet *set = dataSet();
    // Looked up at each use, so a swapped or reopened set gives its own index.
    return set && set->isActive() ? set->columnIndex(m_field) : -1;
}

bool FieldLink::canRead() const
{
    db::RecordSet *set = dataSet();
    return set && set->isActive() && column() >= 0 && (set->recordCount() > 0 || set->state() != db::DataSetState::Browse);
}

QVariant FieldLink::read() const
{
    if (!canRead())
        return {};
    // A value that cannot be read shows as null instead of raising an error during display.
    try {
        return dataSet()->value(column());
    } catch (...) {
        return {};
    }
}

// Beginning to edit changes no value; a post or cancel ends the editing and
// the editor shows its column afresh (a cancel may have restored it).
void FieldLink::stateChanged()
{
    db::RecordSet *set = dataSet();
    const bool browsing = !set || set->state() == db::DataSetState::Browse;
    if (browsing && !m_wasBrowsing)
        refresh();
    m_wasBrowsing = browsing;
}

void FieldLink::refresh()
{
    if (m_writing)
        return; // the editor already shows what it wrote
    db::RecordSet *set = dataSet(); // possibly another set than before
    m_wasBrowsing = !set || set->state() == db::DataSetState::Browse;
    m_modified = false;
    redisplay();
}

int FieldLink::maxLength() const
{
    const int c = column();
    return c >= 0 ? dataSet()->column(c).maxLength : 0;
}

void FieldLink::redisplay()
{
    // A limit of 0 is not passed on, so the editor keeps the last one it was told.
    if (const int limit = maxLength(); limit > 0 && limit != m_toldLimit && m_limit) {
        m_toldLimit = limit;
        m_limit(limit);
    }
    // The earlier value is put back, so a nested call does not end the outer call's showing state.
    const bool was = m_showing;
    m_showing = true;
    m_show(read());
    m_showing = was;
}

bool FieldLink::write(const QVariant &value)
{
    db::RecordSet *set = dataSet();
    if (!set || column() < 0)
        return false;
    m_modified = true;
    m_writing = true;
    const bool ok = ErrorReporter::run(
        [&] {
            if (set->state() == db::DataSetState::Browse)
                set->edit();
            set->setValue(column(), value);
        },
        qobject_cast<QWidget *>(parent()));
    m_writing = false;
    // m_writing must be off by now, or refresh() would return at once and leave the refused input
    // on screen.
    if (!ok)
        refresh();
    return ok;
}

} // namespace ovra::widgets
