#pragma once
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

class QWidget;

namespace ovra::widgets {

// Every message box and file dialog of the program, with the application
// title as caption. In test mode nothing is shown: answers and file names
// come from queues a test fills, and what would have been shown is recorded.
class Dialogs {
public:
    enum class Kind { Error, Warning, Information, Plain, Question };
    struct Shown {
        Kind kind;
        QString text;
        QString caption; // the box's caption: the application title unless one was given
        bool warningIcon = false; // a question asked with the warning icon
    };

    static void setTitle(const QString &title);
    static const QString &title();

    static void error(const QString &text, QWidget *parent = nullptr);
    // An error box with a caption of its own (a print's "…过程中发生错误").
    static void captionedError(const QString &caption, const QString &text, QWidget *parent = nullptr);
    static void warning(const QString &text, QWidget *parent = nullptr);
    static void information(const QString &text, QWidget *parent = nullptr);
    // a hint in a box without an icon, OK only
    static void plain(const QString &text, QWidget *parent = nullptr);
    // Yes/No with the question icon; true for Yes
    static bool question(const QString &text, QWidget *parent = nullptr);
    // Yes/No with the warning icon, for what cannot be undone; true for Yes
    static bool confirm(const QString &text, QWidget *parent = nullptr);
    // Yes/No/Cancel with the question icon; Cancel when the box is closed
    enum class Answer { Yes, No, Cancel };
    static Answer choose(const QString &text, QWidget *parent = nullptr);
    // One of a row of like questions: Yes/No, 全部是 and 全部否 for the rest
    // of the row, with the question icon; No when the box is closed
    enum class ToAll { Yes, No, YesToAll, NoToAll };
    static ToAll questionToAll(const QString &text, QWidget *parent = nullptr);
    // empty when the user cancels
    static QString openFileName(const QString &caption, const QString &filter, QWidget *parent = nullptr);
    // A name without a suffix gets `defaultSuffix` inside the dialog, so the
    // dialog's replace question is about the file that will be written.
    static QString saveFileName(const QString &caption, const QString &suggested, const QString &filter,
                                QWidget *parent = nullptr, const QString &defaultSuffix = QString());
    // An existing folder, starting at `start`; empty when the user cancels.
    // Test mode takes it from the file-name queue.
    static QString folderName(const QString &caption, const QString &start, QWidget *parent = nullptr);

    // --- test seams
    static void setTestMode(bool on);
    static bool testMode();
    static void queueAnswer(bool yes);
    static void queueChoice(Answer answer); // for choose(); none queued answers Cancel
    // for questionToAll(); when none is queued it takes a queued yes/no
    static void queueToAll(ToAll answer);
    static void queueFileName(const QString &name);
    static const std::vector<Shown> &shown();
    static QStringList shownTexts(Kind kind);
    static void clearShown();
    static int pendingAnswers();
    static void clearQueues(); // answers, choices and file names not asked for

private:
    static bool yesNo(bool warningIcon, const QString &text, QWidget *parent);
    static void show(Kind kind, const QString &text, QWidget *parent, const QString &caption = QString());
};

} // namespace ovra::widgets
