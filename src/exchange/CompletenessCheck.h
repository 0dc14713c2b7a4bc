#pragma once
#include <QList>
#include <QString>

#include <functional>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class ExchangeProgress;

// Lists what is missing from the records of chosen candidates, one log line
// per missing item, by the candidate's nominating channel. Reads through a
// second connection of its own and changes nothing. A candidate without a
// contact or work-unit row gets every item of that group reported, as if
// the row were there and empty.
class CompletenessCheck {
public:
    using Log = std::function<void(const QString &line)>;

    CompletenessCheck(db::Connection &local, QString password);
    void setProgress(ExchangeProgress *progress) { m_progress = progress; }

    // true when every candidate passed; the closing line is logged either way
    bool run(const QList<qint64> &ids, const Log &log);

    static QString passedLine();
    static QString failedLine();
    static QString displayName(const QString &column);

private:
    QString m_path;
    QString m_password;
    ExchangeProgress *m_progress = nullptr;
};

} // namespace ovra::exchange
