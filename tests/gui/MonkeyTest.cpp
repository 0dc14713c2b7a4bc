// A seeded stream of random input over every page and every editor tab on
// the fixture database: keys (Ctrl+V, Ctrl+Z, Delete, Enter, Esc …), wheel
// turns, clicks and clipboards that are empty, huge, markup or a picture.
// It fails on a crash, a sanitizer's report, an error box in English, or a
// database that changed although nothing was saved.
//
//   OVRA_MONKEY_SEED=<n>    replays a stream (the seed is printed at the start)
//   OVRA_MONKEY_EVENTS=<n>  events on each page and each tab (default 400)
#include "CandidateRows.h"
#include "CommitteeFixture.h"
#include "Connection.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "FilledCandidate.h"
#include "GuiTestSupport.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "PageRegistry.h"
#include "RecordSet.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include "TPageCandEdit.h"
#include "TPopUpMonthEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <map>
#include <QDialog>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Commands the stream leaves alone: they save, or start the office.
bool offLimits(const QWidget *w)
{
    // Only buttons can be refused; any other widget passes. The match is on part of the caption,
    // so a longer caption that contains 保存 is refused too.
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    if (!button)
        return false;
    for (const char *word : {"保存", "打印", "主要成就", "清空当前文档", "确定"})
        if (button->text().contains(QString::fromUtf8(word)))
            return true;
    return false;
}

// Every row of every table, a digest for each table.
std::map<QString, QByteArray> databaseDigest(db::Connection &c)
{
    // Keyed by table name, so two digests taken at different times can be compared table by table
    // in changedTables().
    std::map<QString, QByteArray> digests;
    db::RecordSet tables(c);
    // sqlite_sequence only follows the inserts into the tables themselves
    tables.setSql(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    tables.open();
    for (int t = 0; t < tables.recordCount(); ++t) {
        const QString name = tables.valueAt(t, 0).toString();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        db::RecordSet rows(c);
        // A fixed row order matters because the hash depends on the order of its input: the same
        // rows read in another order would look like a change. The quotes let any table name
        // through as an identifier, the Chinese ones included.
        rows.setSql(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        rows.open();
        for (int r = 0; r < rows.recordCount(); ++r)
            for (int col = 0; col < rows.columnCount(); ++col) {
                const QVariant v = rows.valueAt(r, col);
                // NULL gets a marker of its own, so a cell that goes from NULL to an empty text
                // changes the digest.
                hash.addData(v.isNull() ? QByteArray("\x01null") : v.toString().toUtf8() + v.toByteArray());
                // The zero byte closes each cell. Without it the neighbours "ab", "c" and "a",
                // "bc" would feed the hash the same kind of run and a shift between columns could
                // go unseen.
                hash.addData(QByteArray(1, '\0'));
            }
        digests[name] = hash.result();
    }
    return digests;
}

// Walks the later digest, so a table counts as changed when its hash differs or when it did not
// exist before. The names come out sorted, as the map keeps them.
QStringList changedTables(const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
{
    QStringList changed;
    for (const auto &[name, digest] : after)
        if (auto it = before.find(name); it == before.end() || it->second != digest)
            changed << name;
    return changed;
}

// A box that speaks English: Qt's or the engine's text shown as it came,
// without our sentence first (the engine's own text may follow that).
bool english(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // Two Latin words of at least two letters in a row make a phrase. A first line "无法打开 Word 文档"
    // passes, since one product-like word is no phrase, while "错误: disk is full" is caught by
    // "disk is".
    static const QRegularExpression phrase(QStringLiteral("[A-Za-z]{2,}[ ,':]+[A-Za-z]{2,}"));
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    // Only the first line is judged. A line without a single Han character counts as English
    // whatever it holds, and so does an empty text.
    return !first.contains(han) || first.contains(phrase);
}

// Each round of run() lets pick() choose a widget and act() choose what to do to it. All choices
// are drawn from one generator, so a seed gives the same stream only as long as the draws are made
// in the same order and the pages offer the same widgets.
class Monkey {
public:
    Monkey(quint32 seed, int events) : m_random(seed), m_events(events) {}
    // told each event before it (and an empty text after it), for hunting a fault by hand
    std::function<void(const QString &)> m_trace;

    // `events` random inputs inside `root`; stops early when a command replaced it
    void run(QWidget *widget)
    {
        // An event may destroy the page being tested. The guarded pointer then turns null and ends
        // the loop before pick() would search a dead widget.
        const QPointer<QWidget> root = widget;
        for (int i = 0; i < m_events && root; ++i) {
            closeStrayWindows();
            QWidget *target = pick(root);
            if (!target)
                break;
            if (m_trace)
                m_trace(QStringLiteral("%1 %2 '%3'").arg(i).arg(QString::fromLatin1(target->metaObject()->className()),
                                                         target->property("text").toString()));
            act(target);
            if (m_trace)
                m_trace(QString());
            // Event 0, 8, 16 and so on is followed by a turn of the event loop; the events between
            // arrive back to back, without waiting for queued work.
            if (i % 8 == 0)
                QTest::qWait(0); // the idle: commands are enabled anew
            // A failure recorded during an event does not unwind this function by itself, so it is
            // asked for here and the rest of the stream is dropped.
            if (QTest::currentTestFailed())
                return;
        }
        closeStrayWindows();
    }
    static void closeStrayWindows()
    {
        // Popups stack: closing the top one can make another the active popup, hence a loop and
        // not a single close.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

private:
    // Gives 0 to n - 1. Callers keep n at 1 or more: pick() returns early on an empty list, and
    // the mouse functions use qMax(1, …) for a widget without width or height.
    int below(int n) { return int(m_random.bounded(quint32(n))); }

    QWidget *pick(QWidget *root)
    {
        QList<QWidget *> candidates;
        QWidget *scope = QApplication::activePopupWidget() && below(2) ? QApplication::activePopupWidget() : root;
        // Buttons are taken even when they refuse the focus, as a mouse can still press them;
        // other widgets must accept focus. The widget `scope` itself is not among its children and
        // so is not a candidate.
        for (QWidget *w : scope->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(w)) &&
                !offLimits(w))
                candidates << w;
        if (candidates.isEmpty())
            return nullptr;
        return candidates[below(int(candidates.size()))];
    }

    void fillClipboard()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Six equally likely contents: 0 to 4 have their own case, and 5 falls to the default text
        // with line ends and tabs in it.
        switch (below(6)) {
        case 0:
            clipboard->clear();
            break;
        case 1:
            // The clipboard takes ownership of the data object, so it is created with new and not
            // deleted here. The same holds for the markup below.
            clipboard->setMimeData(new QMimeData); // the empty data of a clipboard whose owner has gone
            break;
        case 2:
            clipboard->setText(QString(100000, QChar(0x5B57)));
            break;
        case 3: {
            auto *data = new QMimeData;
            // Only the HTML format is set, with a table and a picture reference, so a paste meets
            // markup without a plain text put beside it.
            data->setHtml(QStringLiteral("<table><tr><td>甲</td><td><img src=\"x.png\"></td></tr></table>"));
            clipboard->setMimeData(data);
            break;
        }
        case 4: {
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::blue);
            clipboard->setImage(image);
            break;
        }
        default:
            clipboard->setText(QStringLiteral("2001.3\r\n\t李明\n110105194912310021\t至今"));
        }
    }

    void key(QWidget *w)
    {
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        // One entry is drawn with equal chance. Adding, removing or moving an entry changes what
        // an existing seed replays.
        static const Key keys[] = {
            {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Y, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier},    {Qt::Key_X, Qt::ControlModifier},
            {Qt::Key_Delete, {}},             {Qt::Key_Backspace, {}},             {Qt::Key_Return, {}},
            {Qt::Key_Escape, {}},             {Qt::Key_Tab, {}},                   {Qt::Key_Backtab, Qt::ShiftModifier},
            {Qt::Key_Up, {}},                 {Qt::Key_Down, {}},                  {Qt::Key_PageDown, {}},
            {Qt::Key_Home, {}},               {Qt::Key_End, Qt::ControlModifier},  {Qt::Key_F4, {}},
            {Qt::Key_Down, Qt::AltModifier},  {Qt::Key_Space, {}},                 {Qt::Key_Enter, Qt::KeypadModifier},
        };
        const Key &k = keys[below(int(std::size(keys)))];
        QTest::keyClick(w, k.key, k.modifiers);
    }

    void typeText(QWidget *w)
    {
        static const char *const ascii[] = {"2001.3", "200103", "abc", "-3", "99999999", "1", "x y", "0"};
        // One time in three the text comes as an input method's commit, the way Chinese text
        // reaches a widget, and not as key presses. The list includes a lone full-width space. The
        // other times ASCII text is typed key by key.
        if (below(3) == 0) {
            static const char *const han[] = {"李明", "至今", "中国共产主义青年团", "　", "（手工填写）"};
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(han[below(int(std::size(han)))]));
            QCoreApplication::sendEvent(w, &commit);
        } else {
            QTest::keyClicks(w, QString::fromLatin1(ascii[below(int(std::size(ascii)))]));
        }
    }

    void wheel(QWidget *w)
    {
        const QPointF at(below(qMax(1, w->width())), below(qMax(1, w->height())));
        // 120 is the angle Qt reports for one ordinary notch of a wheel; the sign picks the
        // direction.
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, below(2) ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &event);
    }

    void click(QWidget *w)
    {
        // The point lies inside the widget: at a width of 80 the x runs from 0 to 79.
        const QPoint at(below(qMax(1, w->width())), below(qMax(1, w->height())));
        if (below(5) == 0)
            QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }

    void act(QWidget *w)
    {
        const QPointer<QWidget> target = w;
        // Out of ten draws, three are keys, two text, one a wheel turn, two clicks, one a fresh
        // clipboard pasted by Ctrl+V, and one a paste by slot. Changing the ranges changes what a
        // seed replays.
        switch (below(10)) {
        case 0:
        case 1:
        case 2:
            key(w);
            break;
        case 3:
        case 4:
            typeText(w);
            break;
        case 5:
            wheel(w);
            break;
        case 6:
        case 7:
            click(w);
            break;
        case 8:
            fillClipboard();
            // Setting the clipboard emits signals whose handlers run at once, so the target is
            // checked again before the key is sent.
            if (target)
                QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            break;
        default:
            // Uses the clipboard as the last event left it. A widget that has no paste() slot gets
            // a random key instead, so the draw is not wasted.
            if (target && target->metaObject()->indexOfSlot("paste()") >= 0)
                QMetaObject::invokeMethod(target, "paste"); // the context menu's 粘贴
            else if (target)
                key(target);
        }
    }

    // One generator serves the whole run, so what a page receives depends on the draws made on the
    // pages before it. Replaying a fault on a late page means running the earlier ones too, with
    // the same event count.
    QRandomGenerator m_random;
    int m_events;
};

// Tables a page writes by its own rule without a 保存: a row of a list that
// is not cached is stored when it is posted, as on moving to another row.
class DirectPosts {
public:
    void watch(QObject *page)
    {
        for (db::RecordSet *set : page->findChildren<db::RecordSet *>()) {
            // Record sets with cached updates stay under the strict check, as their rows should
            // reach the database only by a save. Sets without an update table have no table to
            // excuse.
            if (set->cachedUpdates() || set->updateTable().isEmpty())
                continue;
            // Holds the previous state for the handler, which outlives this loop turn; the shared
            // pointer gives each set its own flag.
            auto editing = std::make_shared<bool>(set->state() != db::DataSetState::Browse);
            QObject::connect(set, &db::RecordSet::stateChanged, page, [this, set, editing] {
                const bool now = set->state() != db::DataSetState::Browse;
                // Only the step back to Browse counts. The state does not tell how the edit ended,
                // so the table is excused whether the row was posted or the edit was given up.
                if (*editing && !now)
                    m_tables.insert(set->updateTable());
                *editing = now;
            });
        }
    }
    bool covers(const QString &table) const { return m_tables.contains(table); }
    void clear() { m_tables.clear(); }

private:
    QSet<QString> m_tables;
};

quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("OVRA_MONKEY_SEED").toUInt(&ok);
    // An unset, empty or non-numeric value falls back to the fixed default, so an ordinary run is
    // repeatable as well. 0 is accepted as a seed.
    return ok ? seed : 20270102u;
}

int eventsFromEnvironment()
{
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("OVRA_MONKEY_EVENTS", &ok);
    // Zero and negative counts also give 400; otherwise the loops would send nothing and the test
    // would pass without trying.
    return ok && events > 0 ? events : 400;
}

class MonkeyTest : public QObject {
    Q_OBJECT
private:
    // Leaves the page the way a user does; an unsaved editor is left without saving.
    static void leave(shell::TFormMain &main, const QString &next, int tag)
    {
        const shell::TBasePage *before = main.currentPage();
        main.NewPage(next, tag, false);
        // The same page after the first call means the switch was held back. Only then is a No
        // queued for the question and the switch tried again.
        if (main.currentPage() == before && before) {
            Dialogs::queueChoice(Dialogs::Answer::No);
            main.NewPage(next, tag, false);
        }
        // Drops the No if nothing asked for it; left in the queue, it could answer a box on a
        // later page.
        Dialogs::clearQueues();
        // Pages released by deleteLater() are destroyed now, so the old page's widgets are gone
        // before the next page is tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase() { shell::TFormSplash(); } // sets the date boxes' texts, as at start-up

    void randomInputBreaksNothing()
    {
        const quint32 seed = seedFromEnvironment();
        const int events = eventsFromEnvironment();
        std::fprintf(stderr, "monkey: seed %u, %d events a page (OVRA_MONKEY_SEED=%u OVRA_MONKEY_EVENTS=%d replays it)\n", seed,
                     events, seed, events);
        std::fflush(stderr);
        const QString replay = QStringLiteral(" [OVRA_MONKEY_SEED=%1 OVRA_MONKEY_EVENTS=%2]").arg(seed).arg(events);

        test::GuiEnvironment env;
        app::PageCatalog::registerEditorTabs();
        test::FilledCandidate::fill(env.data().connection(), 1);
        test::fillCandidateLists(env.data().connection(), 1);
        env.setChannel("2");
        env.data().WriteSetting("遴选部门ID", "82");
        test::CommitteeFixture::load(env.data(), true);
        candidates::TPopUpMonthEdit picker;
        // Boxes shown while the fixture was loaded are forgotten, so the language check sees only
        // those raised by the stream.
        Dialogs::clearShown();
        db::Connection &c = env.data().connection();

        // a modal window (a dialog a command opened) is closed as a user would
        QTimer closer;
        // A modal dialog run by exec() keeps the test waiting inside its own event loop. The timer
        // still fires there, and rejecting the dialog lets the event that opened it return.
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start();

        shell::TFormMain main;
        main.show();
        QApplication::setActiveWindow(&main);
        QTest::qWait(20);
        Monkey monkey(seed, events);
        for (int i = 0; i < shell::PageRegistry::count(); ++i) {
            const shell::TPageInfo &info = shell::PageRegistry::at(i);
            if (info.ID == QLatin1String("TOP"))
                continue;
            leave(main, info.ID, info.Tag < 0 ? 1 : info.Tag);
            // Taken after the page has opened, so writes made by leaving the last page or opening
            // this one are not blamed on the random input.
            const auto before = databaseDigest(c);
            // OVRA_MONKEY_TRACE=<page> names the event that wrote, on that page (slow)
            monkey.m_trace = nullptr;
            if (qEnvironmentVariable("OVRA_MONKEY_TRACE") == info.ID) {
                auto last = std::make_shared<QString>();
                auto digest = std::make_shared<std::map<QString, QByteArray>>(before);
                monkey.m_trace = [&c, last, digest](const QString &what) {
                    if (!what.isEmpty()) {
                        *last = what;
                        return;
                    }
                    // The empty text marks the end of an event. The digest is compared with that
                    // of the event before and then moved forward, so each change is reported once,
                    // beside the event that made it.
                    auto now = databaseDigest(c);
                    if (const QStringList changed = changedTables(*digest, now); !changed.isEmpty())
                        std::fprintf(stderr, "monkey: %s changed by %s\n", qPrintable(changed.join(',')), qPrintable(*last));
                    *digest = std::move(now);
                };
            }
            shell::TBasePage *page = main.currentPage();
            QVERIFY2(page, qPrintable(info.ID + replay));
            DirectPosts posts;
            posts.watch(page);
            if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(page)) {
                for (int t = 0; t < editor->pageControl()->count(); ++t) {
                    editor->pageControl()->setCurrentIndex(t);
                    QTest::qWait(2);
                    monkey.run(editor->tabs()[size_t(t)]);
                    // The pointer to the editor may be stale once another page is current, so the
                    // loop is left before the editor is touched again.
                    if (main.currentPage() != page)
                        break; // a key opened another page
                    monkey.run(editor); // the top bar and the page's own commands
                    if (main.currentPage() != page)
                        break;
                }
            } else {
                monkey.run(page);
            }
            QTest::qWait(5);
            // The short wait above lets work queued by the last events run, so its writes fall
            // into this comparison.
            QStringList changed = changedTables(before, databaseDigest(c));
            changed.removeIf([&posts](const QString &table) { return posts.covers(table); });
            QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("%1: %2 changed although nothing was saved")
                                                       .arg(info.ID, changed.join(QLatin1Char(','))) + replay));
            for (const Dialogs::Shown &box : Dialogs::shown())
                QVERIFY2(!english(box.text), qPrintable(info.ID + QStringLiteral(": a box in English: ") + QString(box.text).replace(QLatin1Char('\n'), QLatin1Char('|')) + replay));
            // Cleared for each page, so a box is reported under the page that showed it.
            Dialogs::clearShown();
        }
        closer.stop();
        leave(main, QStringLiteral("候选人列表"), 0);
        main.hide();
        candidates::EditorTabCatalog::clear();
    }
};

} // namespace

std::unique_ptr<QObject> makeMonkeyTest() { return std::make_unique<MonkeyTest>(); }

#include "MonkeyTest.moc"
