// Must not compile: a paper class without a row in the papers' table cannot
// be named, while a paper of the table can.
#include "NominationPapers.h"

namespace {

class StrayPaper : public ovra::printing::CoverPaper {
public:
    using CoverPaper::CoverPaper;
};

} // namespace

int rowsOfPapers()
{
    using ovra::printing::NominationPapers;
    return NominationPapers::kind<ovra::printing::CoverPaper>().row() + NominationPapers::kind<StrayPaper>().row();
}
