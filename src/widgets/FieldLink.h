#pragma once
#include <QObject>
#include <QPointer>

#include "DataSource.h"
#include <QString>
#include <QVariant>

#include <functional>

namespace ovra::db {
class RecordSet;
}

namespace ovra::widgets {

// The tie of one editor to one column of a data source: shows the value of
// the current row, writes the user's changes (starting the editing of the
// row when needed) and keeps the editor's edit-modified flag. It shows a
// value again only when that value may have changed: another row, a re-read,
// a post or cancel, or a change of its own column.
class FieldLink : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const QVariant &)>;
    using Limit = std::function<void(int)>;
    FieldLink(QObject *owner, Show show);
    // told the characters the column takes whenever a newly opened set says so
    void setLimitHandler(Limit limit) { m_limit = std::move(limit); }
    int maxLength() const; // 0 without a limit or a set

    void bind(DataSource *source, const QString &field);
    DataSource *source() const { return m_source; }
    const QString &field() const { return m_field; }
    db::RecordSet *dataSet() const;
    bool canRead() const;

    QVariant read() const;            // null without a current row
    bool write(const QVariant &value); // false when it failed; the error is shown
    void refresh();                    // shows the value afresh and clears the flag
    void redisplay();                  // shows the value, the flag stays
    bool showing() const { return m_showing; }

    bool editModified() const { return m_modified; }
    void setEditModified(bool modified) { m_modified = modified; }

private:
    int column() const;
    void stateChanged();
    QPointer<DataSource> m_source;
    QString m_field;
    Show m_show;
    Limit m_limit;
    int m_toldLimit = 0;
    bool m_modified = false;
    bool m_writing = false;
    bool m_showing = false;
    bool m_wasBrowsing = true;
};

} // namespace ovra::widgets
