#pragma once
#include "ExchangeProgress.h"

class QProgressBar;

namespace ovra::exchange {

// Progress in a bar on the page. Between two units the window repaints (user input waits), so it
// stays painted without a second thread.
class PageProgress : public ExchangeProgress {
public:
    explicit PageProgress(QProgressBar *bar) : m_bar(bar) {}
    void start(const QString &what, int total) override;
    void advance(int done) override;
    void finish() override;

private:
    QProgressBar *m_bar;
};

} // namespace ovra::exchange
