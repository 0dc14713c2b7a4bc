#pragma once
#include "ExchangeQuestions.h"

#include <QString>

class QWidget;

namespace ovra::exchange {

// The questions of export and import as message boxes of the page; a row of
// questions offers 全部是 and 全部否.
class DialogQuestions : public ExchangeQuestions {
public:
    explicit DialogQuestions(QWidget *parent) : m_parent(parent) {}
    bool ask(Question question, const QString &text) override;
    Answer askInRow(Question question, const QString &text, bool more) override;
    void error(const QString &text) override;
    QString packagePassword(const QString &fileName) override;

private:
    QWidget *m_parent;
    QString m_askedFor; // the file the last password was asked for
};

} // namespace ovra::exchange
