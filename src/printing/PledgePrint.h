#pragma once
#include "PledgePrinter.h"

namespace ovra::office {
class OfficeSession;
}
namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// The discipline pledge for the candidate's signature: its template as it
// stands, saved in the work folder and shown in the word processor.
class PledgePrint {
public:
    static shell::PledgePrintOutcome run(office::OfficeSession &session, db::RecordSet &query);
    // run() on the shared office and the open database's scratch query.
    static shell::PledgePrinter printer();
};

} // namespace ovra::printing
