#include "LocalDatabaseKey.h"

#include "InstallationConfig.h"

#include <sys/resource.h>

namespace ovra::shell {

namespace {
QString &own()
{
    static QString password;
    return password;
}

void forget(QString &password)
{
    // best effort: our own copy is overwritten before it goes
    password.fill(QLatin1Char('\0'));
    password.clear();
}
} // namespace

QString LocalDatabaseKey::current()
{
    return own().isEmpty() ? InstallationConfig::current().databasePassword() : own();
}

bool LocalDatabaseKey::isOwn() { return !own().isEmpty(); }

void LocalDatabaseKey::setOwn(const QString &password)
{
    forget(own());
    if (password.isEmpty() || password == InstallationConfig::current().databasePassword())
        return;
    keepOutOfCoreDumps();
    own() = password;
    own().detach();
}

void LocalDatabaseKey::clearOwn() { forget(own()); }

void LocalDatabaseKey::keepOutOfCoreDumps()
{
    const rlimit none{0, 0};
    // not PR_SET_DUMPABLE: it would hide our open files from the check of a
    // re-key in another program (FileUsers)
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace ovra::shell
