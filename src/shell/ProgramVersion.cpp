#include "ProgramVersion.h"

#include "TGlobalData.h"

namespace ovra::shell {

QString ProgramVersion::release() { return QStringLiteral(OVRA_VERSION); }

QString ProgramVersion::windowTag() { return QStringLiteral("V20190101"); }

QString ProgramVersion::summary()
{
    return QStringLiteral("%1 版本 %2（软件版本 %3）").arg(TGlobalData::applicationTitle(), release(), windowTag());
}

QString ProgramVersion::text(const QString &program)
{
    return QStringLiteral("%1 %2\n%3\n").arg(program, release(), summary());
}

} // namespace ovra::shell
