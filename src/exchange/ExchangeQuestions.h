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
    // an answer to one of a row of like questions; the two last hold for the rest of the row
    enum class Answer { Yes, No, YesToAll, NoToAll };
    virtual ~ExchangeQuestions() = default;
    virtual bool ask(Question question, const QString &text) = 0;
    // One of a row of like questions (a package with many known candidates):
    // `more` when others of the row may follow, so that one answer may settle
    // them. Unless overridden, each is asked alone.
    virtual Answer askInRow(Question question, const QString &text, bool more)
    {
        (void)more;
        return ask(question, text) ? Answer::Yes : Answer::No;
    }
    // The password agreed with the sender of a package that the
    // installation's password does not open; empty when there is none to give.
    virtual QString packagePassword(const QString &fileName)
    {
        (void)fileName;
        return {};
    }
    // A failure that ends the work on one file while the run goes on with
    // the next (several-file import).
    virtual void error(const QString &text) = 0;
};

} // namespace ovra::exchange
