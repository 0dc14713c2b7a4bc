/*
 * Turns a backup's state into its label for the user; a value outside the enum gives an empty
 * string.
 */
#include "BackupEntry.h"

namespace ovra::nomination {

QString BackupEntry::stateText(State state)
{
    switch (state) {
    case State::Sound:
        return QStringLiteral("完好");
    case State::SoundOtherKey:
        return QStringLiteral("完好（密码不同）");
    case State::Damaged:
        return QStringLiteral("已损坏");
    case State::Unverified:
        return QStringLiteral("无法验证");
    }
    return {};
}

} // namespace ovra::nomination
