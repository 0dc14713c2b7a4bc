/*
 * Runs the program's message boxes, questions and file dialogs through static functions that share
 * one state. Normally they open modal Qt dialogs and translate the result. In test mode nothing
 * opens: messages and questions are recorded, and answers come from queues filled beforehand. An
 * empty queue gives the cautious result, which is No, Cancel or an empty file name, and a message
 * box destroyed while it waits gives the same.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace ovra::widgets {

namespace {
// Answers are taken from the front of their queue, so they must be queued in the order the
// questions will come. File names have one queue for opening, saving and folders alike.
struct State {
    QString title;
    bool testMode = false;
    std::deque<bool> answers;
    std::deque<Dialogs::Answer> choices;
    std::deque<Dialogs::ToAll> toAll;
    std::deque<QString> fileNames;
    std::vector<Dialogs::Shown> shown;
};
// The local static is built on first use, so it is ready even for a call made while other static
// objects are being set up.
State &state()
{
    static State s;
    return s;
}
QString nextFileName()
{
    if (state().fileNames.empty())
        return {}; // as if the user cancelled
    const QString name = state().fileNames.front();
    state().fileNames.pop_front();
    return name;
}
// A dialog belongs to the whole window around the given widget. Without a widget it takes the
// active window, and if there is none it has no parent.
QWidget *parentOr(QWidget *parent) { return parent ? parent->window() : QApplication::activeWindow(); }
} // namespace

void Dialogs::setTitle(const QString &title) { state().title = title; }
const QString &Dialogs::title() { return state().title; }

// The box lives on the heap and is watched: the window it belongs to may be
// released while the box waits for the user (the program ending), and a box
// on the stack would then be freed by its parent.
static QMessageBox::StandardButton ask(QMessageBox::Icon icon, QWidget *parent, const QString &text,
                                       QMessageBox::StandardButtons buttons, QMessageBox::StandardButton fallback,
                                       const QString &caption = QString())
{
    QPointer<QMessageBox> box =
        new QMessageBox(icon, caption.isEmpty() ? Dialogs::title() : caption, text, buttons, parentOr(parent));
    box->setDefaultButton(fallback);
    const auto answer = QMessageBox::StandardButton(box->exec());
    // exec() runs its own event loop, in which the parent may delete the box. The pointer is then
    // null, the fallback stands as the answer and nothing is left to delete.
    if (!box)
        return fallback;
    delete box;
    return answer;
}

void Dialogs::show(Kind kind, const QString &text, QWidget *parent, const QString &caption)
{
    if (state().testMode) {
        // An empty caption is replaced by the title, as in ask(), so the record holds the caption
        // the user would see.
        state().shown.push_back({kind, text, caption.isEmpty() ? title() : caption});
        return;
    }
    // A kind not named here gets the information icon.
    const QMessageBox::Icon icon = kind == Kind::Error     ? QMessageBox::Critical
                                   : kind == Kind::Warning ? QMessageBox::Warning
                                   : kind == Kind::Plain   ? QMessageBox::NoIcon
                                                           : QMessageBox::Information;
    ask(icon, parent, text, QMessageBox::Ok, QMessageBox::Ok, caption);
}

void Dialogs::error(const QString &text, QWidget *parent) { show(Kind::Error, text, parent); }
void Dialogs::captionedError(const QString &caption, const QString &text, QWidget *parent)
{
    show(Kind::Error, text, parent, caption);
}
void Dialogs::warning(const QString &text, QWidget *parent) { show(Kind::Warning, text, parent); }
void Dialogs::information(const QString &text, QWidget *parent) { show(Kind::Information, text, parent); }
void Dialogs::plain(const QString &text, QWidget *parent) { show(Kind::Plain, text, parent); }

bool Dialogs::question(const QString &text, QWidget *parent) { return yesNo(false, text, parent); }
bool Dialogs::confirm(const QString &text, QWidget *parent) { return yesNo(true, text, parent); }

// question() and confirm() differ only in the icon. No is the default button, so pressing Enter at
// once declines.
bool Dialogs::yesNo(bool warningIcon, const QString &text, QWidget *parent)
{
    if (state().testMode) {
        // The icon flag is recorded too, which tells a confirm() from a question().
        state().shown.push_back({Kind::Question, text, title(), warningIcon});
        if (state().answers.empty())
            return false; // an unexpected question is declined and shows up in shown()
        const bool yes = state().answers.front();
        state().answers.pop_front();
        return yes;
    }
    return ask(warningIcon ? QMessageBox::Warning : QMessageBox::Question, parent, text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Answer Dialogs::choose(const QString &text, QWidget *parent)
{
    if (state().testMode) {
        state().shown.push_back({Kind::Question, text, title()});
        if (state().choices.empty())
            return Answer::Cancel;
        const Answer a = state().choices.front();
        state().choices.pop_front();
        return a;
    }
    // Escape, the close button and a box destroyed while open all end as Cancel.
    switch (ask(QMessageBox::Question, parent, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

Dialogs::ToAll Dialogs::questionToAll(const QString &text, QWidget *parent)
{
    if (state().testMode) {
        // The question is recorded only inside this branch, because yesNo() records it itself.
        // With no to-all answer queued and one plain yes, the result is Yes and the record grows
        // by one entry, not two.
        if (!state().toAll.empty()) {
            state().shown.push_back({Kind::Question, text, title()});
            const ToAll a = state().toAll.front();
            state().toAll.pop_front();
            return a;
        }
        return yesNo(false, text, parent) ? ToAll::Yes : ToAll::No;
    }
    // Built here and not by ask(), since two buttons get their own texts and the escape button is
    // named.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, title(), text,
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll |
                                                    QMessageBox::NoToAll,
                                                parentOr(parent));
    box->button(QMessageBox::YesToAll)->setText(QStringLiteral("全部是"));
    box->button(QMessageBox::NoToAll)->setText(QStringLiteral("全部否"));
    box->setDefaultButton(QMessageBox::No);
    // No and NoToAll share the same button role, so Qt cannot pick an escape button by itself.
    // Naming one makes Escape and the close button answer No.
    box->setEscapeButton(QMessageBox::No);
    const int answer = box->exec();
    if (!box)
        return ToAll::No;
    delete box;
    switch (answer) {
    case QMessageBox::Yes:
        return ToAll::Yes;
    case QMessageBox::YesToAll:
        return ToAll::YesToAll;
    case QMessageBox::NoToAll:
        return ToAll::NoToAll;
    default:
        return ToAll::No;
    }
}

QString Dialogs::openFileName(const QString &caption, const QString &filter, QWidget *parent)
{
    if (state().testMode)
        return nextFileName();
    return QFileDialog::getOpenFileName(parentOr(parent), caption, QString(), filter);
}

QString Dialogs::saveFileName(const QString &caption, const QString &suggested, const QString &filter, QWidget *parent,
                              const QString &defaultSuffix)
{
    if (state().testMode) {
        // as the dialog does: the suffix joins a name that has none
        QString name = nextFileName();
        // With the suffix "csv", "report" becomes "report.csv" and "report.txt" stays as it is.
        // The empty name of a cancelled dialog must stay empty, or it would turn into ".csv".
        if (!name.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + defaultSuffix;
        return name;
    }
    // An instance is needed because the static save function takes no default suffix. It is
    // watched like the message boxes.
    QPointer<QFileDialog> dialog = new QFileDialog(parentOr(parent), caption, suggested, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(defaultSuffix);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Destroyed while open: the empty name reads as a cancelled dialog.
    if (!dialog)
        return {};
    const QString name = accepted ? dialog->selectedFiles().value(0) : QString();
    delete dialog;
    return name;
}

QString Dialogs::folderName(const QString &caption, const QString &start, QWidget *parent)
{
    if (state().testMode)
        return nextFileName();
    return QFileDialog::getExistingDirectory(parentOr(parent), caption, start);
}

// Switching the mode leaves the queues and the record untouched.
void Dialogs::setTestMode(bool on) { state().testMode = on; }
bool Dialogs::testMode() { return state().testMode; }
void Dialogs::queueAnswer(bool yes) { state().answers.push_back(yes); }
void Dialogs::queueChoice(Answer answer) { state().choices.push_back(answer); }
void Dialogs::queueToAll(ToAll answer) { state().toAll.push_back(answer); }
void Dialogs::queueFileName(const QString &name) { state().fileNames.push_back(name); }
// This is the live record: a later message may move its elements, so copy an entry that must last.
const std::vector<Dialogs::Shown> &Dialogs::shown() { return state().shown; }

QStringList Dialogs::shownTexts(Kind kind)
{
    QStringList texts;
    for (const auto &s : state().shown)
        if (s.kind == kind)
            texts << s.text;
    return texts;
}

// Empties the record and the queues; the title and the test mode stay.
void Dialogs::clearShown()
{
    state().shown.clear();
    state().answers.clear();
    state().choices.clear();
    state().toAll.clear();
    state().fileNames.clear();
}

// Counts the queued yes/no answers only, not choices, to-all answers or file names.
int Dialogs::pendingAnswers() { return int(state().answers.size()); }
void Dialogs::clearQueues()
{
    state().answers.clear();
    state().choices.clear();
    state().fileNames.clear();
}

} // namespace ovra::widgets
