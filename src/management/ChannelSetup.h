#pragma once
#include <QString>

#include <functional>

namespace ovra::shell {
class TGlobalData;
}

namespace ovra::management {

// What the setup page collected.
struct ChannelChoice {
    int channel = 1;
    int department = -1;
    bool namedUnit = false;
    QString unitName;
    QString unitPerson;
};

// Stores the nominating channel, the selecting department and the unit of
// this installation, moving the committee along and, when the user agrees,
// every candidate.
class ChannelSetup {
public:
    using Question = std::function<bool(const QString &)>;
    enum class Result { Saved, Incomplete };

    ChannelSetup(shell::TGlobalData &data, Question ask);
    Result save(ChannelChoice choice);

    static QString applyQuestion();
    static QString incompleteMessage();

private:
    shell::TGlobalData &m_data;
    Question m_ask;
};

} // namespace ovra::management
