#pragma once
#include <QString>

namespace ovra::exchange {

// Progress of a long operation, reported on the calling thread between two
// units of work; the receiver keeps its window painted or its terminal line
// current.
class ExchangeProgress {
public:
    // up to this many candidates the work is over before progress helps
    static constexpr int kFewCandidates = 5;
    static bool worthShowing(qsizetype candidates) { return candidates > kFewCandidates; }

    virtual ~ExchangeProgress() = default;
    virtual void start(const QString &what, int total) = 0;
    virtual void advance(int done) = 0;
    virtual void finish() = 0;
};

} // namespace ovra::exchange
