/*
 * Gives a GUI test its own copy of the fixture database and puts the process-wide state, dialogs
 * and page registry, into a known condition. The free functions then play the user, for combo
 * boxes and for modal dialogs.
 */
#include "GuiTestSupport.h"

#include "Dialogs.h"
#include "PageCatalog.h"
#include "PageRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace ovra::test {

GuiEnvironment::GuiEnvironment()
{
    const QString path = m_dir.filePath(QStringLiteral("fixture.mdb"));
    QFile::copy(QStringLiteral(OVRA_FIXTURE_DB), path);
    // QFile::copy also copies the permissions, so a read-only fixture would otherwise give a copy
    // that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_data = std::make_unique<shell::TGlobalData>();
    m_data->open(path, QStringLiteral("482915"));
    widgets::Dialogs::setTestMode(true);
    widgets::Dialogs::clearShown();
    app::PageCatalog::registerAll();
}

// The registry outlives the object and is emptied by hand. The members follow in reverse order, so
// the global data goes before the directory holding its database.
GuiEnvironment::~GuiEnvironment() { shell::PageRegistry::clear(); }

void GuiEnvironment::setChannel(const QString &channel, const QString &namedUnit)
{
    m_data->WriteSetting(QStringLiteral("遴选部门类别ID"), channel);
    m_data->WriteSetting(QStringLiteral("是否提名单位"), namedUnit);
}

QString GuiEnvironment::screensDir() { return QStringLiteral(OVRA_SCREENS_DIR); }

void GuiEnvironment::saveScreenshot(QWidget *widget, const QString &name)
{
    QDir().mkpath(screensDir());
    widget->grab().save(QDir(screensDir()).filePath(name + QStringLiteral(".png")));
}

void pick(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for user choices.
    emit box->activated(index);
}

void onNextModal(std::function<void(QWidget *dialog)> work)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    // Polls every 20 ms, and stops before running work, which may itself run an event loop. Call
    // it before the action that opens the dialog, since that action blocks.
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            work(modal);
        }
    });
    timer->start();
}

} // namespace ovra::test
