#pragma once
#include <QString>

class QWidget;

namespace ovra::shell {
class TGlobalData;
}

namespace ovra::app {

// Opens the database at start; when it is damaged and a sound backup
// exists, offers to put the newest sound one in its place (the damaged
// file is kept aside) and opens that. Declined, or without a sound backup,
// the error goes on as before.
class DamagedDatabaseOffer {
public:
    static void open(shell::TGlobalData &data, const QString &path, const QString &password, QWidget *parent);
};

} // namespace ovra::app
