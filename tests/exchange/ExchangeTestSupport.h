#pragma once
#include "ExchangeQuestions.h"

#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace ovra::db {
class Connection;
}

namespace ovra::test {

// Answers by kind and remembers what was asked and told.
class ScriptedQuestions : public exchange::ExchangeQuestions {
public:
    bool replace = false;
    bool committee = false;
    std::vector<std::pair<Question, QString>> asked;
    QStringList errors;
    std::deque<Answer> inRow; // answers to questions of a row first; then by kind
    std::vector<bool> more;   // for each question of a row: whether more may follow
    bool ask(Question question, const QString &text) override
    {
        asked.emplace_back(question, text);
        return question == Question::Replace ? replace : committee;
    }
    Answer askInRow(Question question, const QString &text, bool moreFollow) override
    {
        more.push_back(moreFollow);
        if (inRow.empty())
            return ask(question, text) ? Answer::Yes : Answer::No;
        asked.emplace_back(question, text);
        const Answer a = inRow.front();
        inRow.pop_front();
        return a;
    }
    void error(const QString &text) override { errors << text; }
    int count(Question question) const
    {
        int n = 0;
        for (const auto &a : asked)
            n += a.first == question ? 1 : 0;
        return n;
    }
};

// Rows of a table as texts, in their order, without the named columns;
// blobs as their hash, so a comparison shows where values differ.
QStringList rowsOf(db::Connection &connection, const QString &table, const QString &where = QStringLiteral("1"),
                   const QVariantMap &params = {}, const QStringList &without = {});
// Every candidate and committee table, for "nothing changed".
QStringList snapshot(db::Connection &connection);
void setSettings(db::Connection &connection, const QString &channel, const QString &department, const QString &unit);
// Each live candidate of the package is in the receiver once and whole, with
// as many rows of each child table as the package links to it, or not at
// all; the receiver passes quick_check. Returns the "姓名[证件号码：…]" of
// those present; what does not hold is added to `faults`.
QStringList wholeOrAbsent(db::Connection &receiver, const QString &packagePath, const QString &password, QStringList &faults);

// The query plan steps ("SEARCH 候选人 USING INDEX …") of every statement
// that `work` runs on the connection.
QStringList plannedSteps(db::Connection &connection, const std::function<void()> &work);

} // namespace ovra::test
