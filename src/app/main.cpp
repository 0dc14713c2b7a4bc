#include "CommandLine.h"
#include "OfficeSession.h"
#include "ProgramVersion.h"
#include "StartUp.h"
#include "Utf8Locale.h"
#include "WorkFolder.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    ovra::shell::Utf8Locale::ensure(); // before Qt reads the locale
    using ovra::app::CommandLine;
    const CommandLine line = CommandLine::parse(argc, argv);
    switch (line.action()) {
    case CommandLine::Action::Help:
        std::fputs(CommandLine::helpText().toUtf8().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(ovra::shell::ProgramVersion::text(QStringLiteral("ovra")).toUtf8().constData(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fputs((line.error() + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 2;
    case CommandLine::Action::Start:
        break;
    }
    // what earlier runs that died left in the temporary folder
    ovra::shell::WorkFolder::sweep(QDir::tempPath());
    const int result = ovra::app::StartUp::run(argc, argv, line.database());
    // the office ends with us unless the user still has a document open in it
    ovra::office::OfficeSession::shutdownShared();
    return result;
}
