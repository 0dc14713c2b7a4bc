#pragma once
#include "CandidateTable.h"

#include <vector>

namespace ovra::nomination {

// The one list of the candidate tables: the editor's record sets in their
// fixed order (also the save order), then the tables it does not load.
// The wipe, the registration, export and import read it. Everything it
// knows is read from the schema source (data/schema/tables.txt, compiled
// in): the tables with a `record` line.
class CandidateTables {
public:
    static const std::vector<CandidateTable> &all();
    static std::vector<const CandidateTable *> editorSets();
    static std::vector<const CandidateTable *> companions();
    static std::vector<const CandidateTable *> exportedChildren(); // package order
    static std::vector<const CandidateTable *> wipeOrder();
    static const CandidateTable *find(const QString &table); // nullptr for a table it does not know
    static const CandidateTable *bySet(const QString &setName);
};

} // namespace ovra::nomination
