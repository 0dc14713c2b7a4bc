#include "Action.h"
#include "CandidateRows.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "DBPopupEdit.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "Field.h"
#include "FieldLink.h"
#include "FilledCandidate.h"
#include "GuiTestSupport.h"
#include "JpegWriter.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TPopUpMonthEdit.h"
#include "TTabCandInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using candidates::TPageCandEdit;
using widgets::Dialogs;

namespace {

// The controls Tab visits inside `root`, in the order it visits them.
QList<QWidget *> tabChain(QWidget *root)
{
    QList<QWidget *> chain;
    QWidget *first = nullptr;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->focusProxy())
            continue;
        if (w == first)
            break;
        if (!first)
            first = w;
        chain << w;
    }
    return chain;
}

QString describe(QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *editor = dynamic_cast<widgets::DataEditor *>(p)) {
            name += QLatin1Char(':') + editor->fieldLink()->field();
            break;
        }
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        name += QLatin1Char(':') + b->text();
    return name;
}

class KeyboardTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::GuiEnvironment> env;
    std::unique_ptr<candidates::TPopUpMonthEdit> picker;
    std::unique_ptr<shell::TFormMain> main;
    QTemporaryDir files;

    template <class Page> Page *open(const char *id, int tag)
    {
        main->NewPage(QString::fromUtf8(id), tag, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<Page *>(main->currentPage());
    }
    static QWidget *boxOf(QWidget *root, const char *set, const char *column)
    {
        for (widgets::FieldLink *link : root->findChildren<widgets::FieldLink *>())
            if (link->field() == QString::fromUtf8(column) && link->dataSet() &&
                link->dataSet()->objectName() == QString::fromLatin1(set))
                return qobject_cast<QWidget *>(link->parent());
        return nullptr;
    }
    static void showTab(TPageCandEdit *editor, const QString &caption)
    {
        widgets::PageControl *tabs = editor->pageControl();
        for (int t = 0; t < tabs->count(); ++t)
            if (tabs->tabText(t) == caption)
                tabs->setCurrentIndex(t);
        QTest::qWait(5);
    }

private slots:
    void initTestCase() { app::PageCatalog::registerEditorTabs(); }
    void cleanupTestCase() { candidates::EditorTabCatalog::clear(); }
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel("2");
        test::FilledCandidate::fill(env->data().connection(), 1);
        test::fillCandidateLists(env->data().connection(), 1);
        picker = std::make_unique<candidates::TPopUpMonthEdit>();
        main = std::make_unique<shell::TFormMain>();
        main->show();
        QApplication::setActiveWindow(main.get());
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        Dialogs::clearShown();
    }
    void cleanup()
    {
        main.reset();
        picker.reset();
        env.reset();
    }

    // Tab goes along the rows of every tab, left to right, top to bottom; it
    // goes up only into a column beside the fields (the photograph).
    void tabFollowsTheReadingOrder()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 1);
        widgets::PageControl *tabs = editor->pageControl();
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            QTest::qWait(5);
            QWidget *sheet = editor->tabs()[size_t(t)];
            const QList<QWidget *> chain = tabChain(sheet);
            QVERIFY2(!chain.isEmpty(), qPrintable(tabs->tabText(t)));
            for (qsizetype i = 1; i < chain.size(); ++i) {
                const QRect a(chain[i - 1]->mapTo(sheet, QPoint(0, 0)), chain[i - 1]->size());
                const QRect b(chain[i]->mapTo(sheet, QPoint(0, 0)), chain[i]->size());
                const QString step = QStringLiteral("%1: %2 → %3").arg(tabs->tabText(t), describe(chain[i - 1]), describe(chain[i]));
                const bool sameRow = qAbs(b.center().y() - a.center().y()) <= a.height() / 2;
                if (sameRow)
                    QVERIFY2(b.left() > a.left(), qPrintable(step));
                else if (b.top() < a.top())
                    QVERIFY2(b.left() > a.right(), qPrintable(step));
            }
        }
    }

    // Typed months are stored in the month form; what is no month is refused
    // with a message and the stored value stays.
    void monthFieldsTakeTypedMonths()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 1);
        showTab(editor, QStringLiteral("主要经历"));
        db::RecordSet *set = editor->dataSet(QStringLiteral("CDSExperience"));
        QVERIFY(set);
        auto *start = qobject_cast<widgets::DBPopupEdit *>(boxOf(editor, "CDSExperience", "开始年月"));
        auto *end = qobject_cast<widgets::DBPopupEdit *>(boxOf(editor, "CDSExperience", "结束年月"));
        QVERIFY(start && end);
        const struct {
            const char *typed;
            bool endField;
            const char *stored; // nullptr: refused
        } cases[] = {
            {"2001.3", false, "2001.3"},   {"2001.03", false, "2001.3"}, {"200103", false, "2001.3"},
            {"2001-11", false, "2001.11"}, {"1998.12", true, "1998.12"}, {"至今", true, "至今"},
            {"至今", false, nullptr},       {"2001.13", false, nullptr},  {"2001.0", true, nullptr},
            {"abc", false, nullptr},        {"2001", true, nullptr},      {"1850.1", false, nullptr},
        };
        for (const auto &c : cases) {
            widgets::DBPopupEdit *field = c.endField ? end : start;
            const char *column = c.endField ? "结束年月" : "开始年月";
            const QString before = set->value(QString::fromUtf8(column)).toString();
            Dialogs::clearShown();
            field->lineEdit()->setFocus();
            field->lineEdit()->selectAll();
            const QString typed = QString::fromUtf8(c.typed);
            if (typed.front().unicode() < 0x80) {
                QTest::keyClicks(field->lineEdit(), typed);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(typed);
                QCoreApplication::sendEvent(field->lineEdit(), &commit);
            }
            QTest::keyClick(field->lineEdit(), Qt::Key_Tab); // leaving the box confirms it
            const QString what = QStringLiteral("%1 in %2").arg(typed, QString::fromUtf8(column));
            if (c.stored) {
                QVERIFY2(set->value(QString::fromUtf8(column)).toString() == QString::fromUtf8(c.stored), qPrintable(what));
                QVERIFY2(field->text() == QString::fromUtf8(c.stored), qPrintable(what));
                QVERIFY2(Dialogs::shown().empty(), qPrintable(what));
            } else {
                QVERIFY2(set->value(QString::fromUtf8(column)).toString() == before, qPrintable(what));
                QVERIFY2(field->text() == before, qPrintable(what));
                QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Warning).size() == 1, qPrintable(what));
                QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Warning).front().startsWith(QStringLiteral("年月不正确")), qPrintable(what));
            }
        }
    }

    // F4 or Alt+Down opens the picker with the keyboard in it: a year typed,
    // Tab to a month, Enter chooses it.
    void monthPickerByKeyboard()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 1);
        showTab(editor, QStringLiteral("主要经历"));
        db::RecordSet *set = editor->dataSet(QStringLiteral("CDSExperience"));
        auto *end = qobject_cast<widgets::DBPopupEdit *>(boxOf(editor, "CDSExperience", "结束年月"));
        QVERIFY(end);
        end->lineEdit()->setFocus();
        QTest::keyClick(end->lineEdit(), Qt::Key_F4);
        QVERIFY(end->popupVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!end->popupVisible());
        QCOMPARE(set->value(QStringLiteral("结束年月")).toString(), QStringLiteral("至今"));

        end->lineEdit()->setFocus();
        QTest::keyClick(end->lineEdit(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(end->popupVisible());
        QSpinBox *year = picker->yearBox();
        QCOMPARE(QApplication::focusWidget(), year);
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(year, "2019");
        QTest::keyClick(year, Qt::Key_Tab); // to 1月
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->monthButton(3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!end->popupVisible());
        QCOMPARE(set->value(QStringLiteral("结束年月")).toString(), QStringLiteral("2019.3"));
        QVERIFY(Dialogs::shown().empty());
    }

    // The photograph: Enter or Space on it asks for the file, as a double click does.
    void thePhotographByKeyboard()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 2);
        showTab(editor, QStringLiteral("基本资料"));
        auto *photo = qobject_cast<widgets::DBImage *>(boxOf(editor, "CDSExtraInfo", "照片"));
        QVERIFY(photo);
        QVERIFY(photo->focusPolicy() & Qt::TabFocus);
        const QByteArray bytes = test::JpegWriter::encode(640, 480, [](int x, int y, std::uint8_t *bgr) {
            bgr[0] = std::uint8_t(x);
            bgr[1] = std::uint8_t(y);
            bgr[2] = 90;
        });
        const QString path = files.filePath(QStringLiteral("photo.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            extra->cancelUpdates();
            QVERIFY(extra->value(QStringLiteral("照片")).isNull());
            photo->setFocus();
            Dialogs::queueFileName(path);
            QTest::keyClick(photo, key);
            QCOMPARE(Dialogs::pendingAnswers(), 0);
            QVERIFY2(!extra->value(QStringLiteral("照片")).isNull(), qPrintable(QString::number(key)));
        }
    }

    // 候选人列表 by keyboard: Enter opens the current row, Tab leaves the grid
    // for 编辑, which is on and opens it too.
    void theCandidateListByKeyboard()
    {
        auto *list = open<candidates::TPageCandList>("候选人列表", 0);
        QVERIFY(list && list->list()->recordCount() >= 2);
        widgets::DBGrid *grid = list->grid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        const int last = int(list->list()->field(QStringLiteral("ID")).asInteger());
        widgets::Action::updateAll(); // the idle between two keys
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list->editButton());
        widgets::Action::updateAll();
        QVERIFY(list->editButton()->isEnabled());
        QTest::keyClick(list->editButton(), Qt::Key_Return);
        auto *editor = qobject_cast<TPageCandEdit *>(main->currentPage());
        QVERIFY(editor);
        QCOMPARE(editor->tag(), last);

        list = open<candidates::TPageCandList>("候选人列表", 0);
        grid = list->grid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        const int first = int(list->list()->field(QStringLiteral("ID")).asInteger());
        QVERIFY(first != last);
        QTest::keyClick(grid, Qt::Key_Return);
        editor = qobject_cast<TPageCandEdit *>(main->currentPage());
        QVERIFY(editor);
        QCOMPARE(editor->tag(), first);
    }
};

} // namespace

std::unique_ptr<QObject> makeKeyboardTest() { return std::make_unique<KeyboardTest>(); }

#include "KeyboardTest.moc"
