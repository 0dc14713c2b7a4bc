#pragma once
#include "ExchangeProgress.h"

namespace ovra::cli {

// A progress line on standard error, rewritten in place; only when that
// is a terminal, so scripts and logs see no progress noise.
class TerminalProgress : public exchange::ExchangeProgress {
public:
    void start(const QString &what, int total) override;
    void advance(int done) override;
    void finish() override;

private:
    QString m_what;
    int m_total = 0;
};

} // namespace ovra::cli
