/*
 * Drives the page's bar from start, which shows it, through advance to finish, which hides it.
 */
#include "PageProgress.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace ovra::exchange {

namespace {
void repaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
} // namespace

void PageProgress::start(const QString &what, int total)
{
    m_bar->setRange(0, total);
    m_bar->setValue(0);
    m_bar->setFormat(what + QStringLiteral("：%v/%m"));
    m_bar->show();
    repaint();
}

void PageProgress::advance(int done)
{
    // After finish the bar is hidden, so a late call changes nothing; isHidden does not depend on
    // whether the page itself is in view.
    if (m_bar->isHidden())
        return;
    m_bar->setValue(done);
    repaint();
}

void PageProgress::finish() { m_bar->hide(); }

} // namespace ovra::exchange
