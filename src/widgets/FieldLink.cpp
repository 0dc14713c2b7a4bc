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
    try {
        return dataSet()->value(column());
    } catch (...) {
        return {};
    }
}

void FieldLink::refresh()
{
    if (m_writing)
        return; // the editor already shows what it wrote
    m_modified = false;
    m_show(read());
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
    if (!ok)
        refresh();
    return ok;
}

} // namespace ovra::widgets
