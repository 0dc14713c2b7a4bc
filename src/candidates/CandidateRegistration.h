#pragma once
#include <QString>

#include <functional>

namespace ovra::db {
class RecordSet;
}
namespace ovra::shell {
class TGlobalData;
}

namespace ovra::candidates {

// Registers a new candidate from the row being inserted into a record set
// over 候选人: checks the number, stamps the row with the settings, and
// writes it together with its three companion rows, all or nothing.
class CandidateRegistration {
public:
    using Hint = std::function<void(const QString &)>;
    struct Outcome {
        bool saved = false;
        qlonglong id = 0;
        QString error; // the message when not saved
    };

    CandidateRegistration(shell::TGlobalData &data, Hint hint);
    Outcome save(db::RecordSet &candidate);

    static QString newUuid();
    static QString lengthHint() { return QStringLiteral("提示:身份证号码长度非18位，请核实"); }

private:
    void stamp(db::RecordSet &candidate);
    shell::TGlobalData &m_data;
    Hint m_hint;
};

} // namespace ovra::candidates
