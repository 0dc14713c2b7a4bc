#include "CommandTable.h"
#include "OfficeSession.h"
#include "Utf8Locale.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    ovra::shell::Utf8Locale::ensure(); // before Qt reads the locale
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("ovra-cli"));
        result = ovra::cli::CommandTable::run(QCoreApplication::arguments());
    }
    ovra::office::OfficeSession::shutdownShared();
    return result;
}
