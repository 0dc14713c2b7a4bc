#pragma once
#include <QDateTime>
#include <QString>

namespace ovra::nomination {

// One dated backup as the list shows it.
struct BackupEntry {
    enum class State {
        Sound,         // opens with the current key and passes the integrity check
        SoundOtherKey, // made with another key; its bytes are those recorded when it was made
        Damaged,
        Unverified,    // opens with no key we hold and has no record to compare with
    };
    QString path;
    QDateTime time;
    QString reason;
    int candidates = -1; // -1: unknown
    qint64 size = 0;
    State state = State::Unverified;

    bool restorable() const { return state == State::Sound || state == State::SoundOtherKey; }
    static QString stateText(State state);
};

} // namespace ovra::nomination
