#include "CommandTable.h"
#include "OfficeSession.h"
#include "Utf8Locale.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char **argv)
{
    ovra::shell::Utf8Locale::ensure(); // before Qt reads the locale
    // what earlier runs that died left in the temporary folder
    ovra::shell::WorkFolder::sweep(QDir::tempPath());
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("ovra-cli"));
        result = ovra::cli::CommandTable::run(QCoreApplication::arguments());
    }
    ovra::office::OfficeSession::shutdownShared();
    return result;
}
