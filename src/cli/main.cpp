/*
 * Runs the chosen command in an inner block, so the application object is destroyed before the
 * shared office session is shut down.
 */
#include "CommandTable.h"
#include "OfficeSession.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("ovra-cli"));
        result = ovra::cli::CommandTable::run(QCoreApplication::arguments());
    }
    ovra::office::OfficeSession::shutdownShared();
    return result;
}
