#pragma once
#include <QObject>
#include <QString>
#include <QVariant>

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class DataSource;
}

namespace ovra::candidates {

// A look-up query whose one parameter is a column of the current row shown
// by a data source; once opened it reads itself again whenever that value
// changes (typed, another row, rows read again).
class FollowingQuery : public QObject {
    Q_OBJECT
public:
    FollowingQuery(db::RecordSet *query, const QString &param, widgets::DataSource *source, const QString &column,
                   QObject *parent);
    void open();
    bool isOpen() const;
    db::RecordSet *query() const { return m_query; }

private:
    QVariant current() const;
    void follow();

    db::RecordSet *m_query;
    QString m_param;
    widgets::DataSource *m_source;
    QString m_column;
    bool m_wanted = false;
};

} // namespace ovra::candidates
