#pragma once

namespace ovra::printing {

class NominationPapers;

// A paper of the nomination document: its row in the papers' table. Only
// NominationPapers::kind<SomePaper>() makes one, so a paper that is not in
// the table cannot be named.
class PaperKind {
public:
    constexpr int row() const { return m_row; }
    friend constexpr bool operator==(PaperKind, PaperKind) = default;

private:
    friend class NominationPapers;
    constexpr explicit PaperKind(int row) : m_row(row) {}
    int m_row;
};

} // namespace ovra::printing
