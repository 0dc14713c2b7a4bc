#pragma once
#include <QString>

namespace ovra::exchange {

// Progress of a long operation, reported on the calling thread between two
// units of work; the receiver keeps its window painted or its terminal line
// current.
class ExchangeProgress {
public:
    virtual ~ExchangeProgress() = default;
    virtual void start(const QString &what, int total) = 0;
    virtual void advance(int done) = 0;
    virtual void finish() = 0;
};

} // namespace ovra::exchange
