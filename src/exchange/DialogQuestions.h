#pragma once
#include "ExchangeQuestions.h"

class QWidget;

namespace ovra::exchange {

// The questions of export and import as message boxes of the page.
class DialogQuestions : public ExchangeQuestions {
public:
    explicit DialogQuestions(QWidget *parent) : m_parent(parent) {}
    bool ask(Question question, const QString &text) override;
    void error(const QString &text) override;

private:
    QWidget *m_parent;
};

} // namespace ovra::exchange
