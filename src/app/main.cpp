#include "DbError.h"
#include "InstallationConfig.h"
#include "TGlobalData.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(ovra::shell::TGlobalData::applicationTitle());
    ovra::shell::TGlobalData data;
    try {
        const ovra::shell::InstallationConfig config(QCoreApplication::applicationDirPath());
        data.open(ovra::shell::TGlobalData::defaultDatabasePath(), config.databasePassword());
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, ovra::shell::TGlobalData::applicationTitle(), QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
