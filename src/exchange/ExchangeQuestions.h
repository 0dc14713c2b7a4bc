#pragma once
#include <QString>

namespace ovra::exchange {

// What export and import must ask or tell while they run: a page answers
// with message boxes, the command line with its options, a test with a
// script.
class ExchangeQuestions {
public:
    enum class Question {
        Committee, // take over the package's department information and committee?
        Replace,   // replace a local candidate with the same identity number?
    };
    virtual ~ExchangeQuestions() = default;
    virtual bool ask(Question question, const QString &text) = 0;
    // A failure that ends the work on one file while the run goes on with
    // the next (several-file import).
    virtual void error(const QString &text) = 0;
};

} // namespace ovra::exchange
