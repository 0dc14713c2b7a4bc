#include "OfficeSession.h"
#include "StartUp.h"
#include "Utf8Locale.h"
#include "WorkFolder.h"

#include <QDir>

int main(int argc, char **argv)
{
    ovra::shell::Utf8Locale::ensure(); // before Qt reads the locale
    // what earlier runs that died left in the temporary folder
    ovra::shell::WorkFolder::sweep(QDir::tempPath());
    const int result = ovra::app::StartUp::run(argc, argv);
    // the office ends with us unless the user still has a document open in it
    ovra::office::OfficeSession::shutdownShared();
    return result;
}
