#include "CommandTable.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ovra-cli"));
    return ovra::cli::CommandTable::run(QCoreApplication::arguments());
}
