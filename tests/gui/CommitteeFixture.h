#pragma once
#include <QString>

namespace ovra::shell {
class TGlobalData;
}

namespace ovra::test {

// A selecting department's committee on the fixture database: the default
// group, four numbered groups with voters and members, and the candidates
// placed in group 1 (grouping) or in the default group (single-group mode),
// with a vote, an opinion and their nominating units.
class CommitteeFixture {
public:
    static const QString defaultUuid;
    static const QString firstUuid;
    // also stores the mode and the department 82
    static void load(shell::TGlobalData &data, bool grouping);
};

} // namespace ovra::test
