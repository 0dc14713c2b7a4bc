#include "AchievementsEditing.h"

#include "AppError.h"
#include "ExceptionText.h"
#include "InertDocument.h"
#include "OfficeError.h"
#include "OfficeSession.h"
#include "PartFile.h"
#include "TemplateStore.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace ovra::printing {

AchievementsEditing::AchievementsEditing(QObject *context, Events events)
    : m_context(context), m_events(std::move(events))
{
}

AchievementsEditing::~AchievementsEditing()
{
    if (editing())
        discard();
    else
        dropWorkingCopy();
}

QString AchievementsEditing::makeWorkingCopyName(const QString &candidateName)
{
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ovra-edit-XXXXXX"));
    if (!m_folder->isValid())
        throw shell::AppError(m_folder->errorString());
    // a name is a file name here: nothing in it may reach another folder
    QString name = candidateName;
    name.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return m_folder->filePath(name + QStringLiteral("的主要成就和贡献.doc"));
}

void AchievementsEditing::start(const QString &candidateName, const QByteArray &stored, db::RecordSet &templates)
{
    m_file = makeWorkingCopyName(candidateName);
    if (!stored.isEmpty()) {
        // it may come from another body: nothing in it may reach outside in the office
        InertDocument::Result inert = InertDocument::make(stored);
        if (!inert.problem.isEmpty())
            throw shell::AppError(QStringLiteral("无法打开主要成就文档：%1。").arg(inert.problem));
        QString why;
        if (!db::PartFile::write(m_file, inert.bytes, &why, db::PartFile::Access::Private))
            throw shell::AppError(why);
    }
    // a private office of its own: the user's other office work and our
    // prints never share it (a busy profile name gets a free one)
    m_session = std::make_unique<office::OfficeSession>(QStringLiteral("edit"));
    m_session->start();
    if (QFile::exists(m_file)) {
        m_document = m_session->openText(m_file, false);
    } else {
        const QString templateFile =
            TemplateStore::ExtractTemplate(templates, QStringLiteral("提名书主要成就"), QStringLiteral(".dot"));
        try {
            m_document = m_session->openText(templateFile, true);
        } catch (...) {
            QFile::remove(templateFile);
            throw;
        }
        QFile::remove(templateFile);
        m_document->saveAs(m_file);
        m_document->applyStandardFormatting();
        m_document->save();
    }
    m_documentOpen = true;
    m_closing = false;
    watch();
    m_document->show();
}

std::optional<office::TextStatistics> AchievementsEditing::saveAndCount()
{
    if (!m_document || !m_documentOpen || m_closing)
        return std::nullopt;
    return AchievementsDocument::saveAndCount(*m_document);
}

void AchievementsEditing::show()
{
    if (m_document && m_documentOpen)
        m_document->show();
}

bool AchievementsEditing::showsOtherDocuments() { return m_session && m_session->showsDocuments(); }

bool AchievementsEditing::beforeClose()
{
    // the window was let go already; its document follows it
    if (m_closing)
        return false;
    try {
        const AchievementsDocument::CloseDecision d = AchievementsDocument::beforeClose(*m_document);
        if (d.keepOpen) {
            QMetaObject::invokeMethod(m_context, [this, s = d.stats] { m_events.refused(s); }, Qt::QueuedConnection);
            return true;
        }
        m_closing = true;
        QMetaObject::invokeMethod(m_context, [this, s = d.stats] { m_events.counted(s); }, Qt::QueuedConnection);
        return false;
    } catch (const std::exception &) {
        // The office could not tidy or count the document (its window may be
        // gone already). The text typed is kept: saved as it stands it is
        // stored when the office lets it go; only when even that fails it
        // stays open. Either way the user hears why.
        const QString text = db::ExceptionText::current();
        bool saved = false;
        try {
            m_document->save();
            saved = true;
        } catch (const std::exception &) {
        }
        const QString told = saved ? QStringLiteral("“主要成就和贡献”文档已按当前内容保存，但关闭前未能整理格式和检查篇幅，"
                                                    "请再次打开文档检查。\n") + text
                                   : QStringLiteral("“主要成就和贡献”文档未能保存，仍保持打开。\n") + text;
        QMetaObject::invokeMethod(m_context, [this, told] { m_events.failed(told); }, Qt::QueuedConnection);
        if (!saved)
            return true;
        m_closing = true;
        return false;
    }
}

void AchievementsEditing::watch()
{
    m_guard = std::make_shared<CallbackGuard>();
    m_session->watch(*m_document, m_context,
                     {[this, guard = m_guard] {
                          std::lock_guard lock(guard->mutex);
                          return guard->alive && beforeClose();
                      },
                      [this] {
                          m_documentOpen = false;
                          m_events.documentClosed();
                      },
                      [this] { m_events.officeQuit(); }});
}

void AchievementsEditing::stopCallbacks()
{
    if (m_guard) {
        std::lock_guard lock(m_guard->mutex);
        m_guard->alive = false;
    }
    m_guard.reset();
    if (m_session && m_document)
        m_session->unwatch(*m_document);
}

AchievementsDocument::CloseDecision AchievementsEditing::closeNow()
{
    AchievementsDocument::CloseDecision d;
    if (!m_document || !m_documentOpen)
        return d;
    stopCallbacks();
    d = AchievementsDocument::beforeClose(*m_document);
    if (d.keepOpen) {
        watch();
        return d;
    }
    m_document->close();
    m_documentOpen = false;
    return d;
}

std::optional<QByteArray> AchievementsEditing::readWorkingCopy() const
{
    if (m_file.isEmpty() || !QFile::exists(m_file))
        return std::nullopt;
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        throw shell::AppError(file.errorString());
    return file.readAll();
}

void AchievementsEditing::dropWorkingCopy()
{
    if (!m_file.isEmpty())
        QFile::remove(m_file);
    m_file.clear();
    m_folder.reset();
}

void AchievementsEditing::quitOffice()
{
    stopCallbacks();
    if (!m_session)
        return;
    try {
        m_session->quitWithoutSaving();
    } catch (const office::OfficeError &) {
        // an office that is gone has nothing left to close: the working copy is all there is
    }
}

void AchievementsEditing::end()
{
    stopCallbacks();
    m_document.reset();
    m_session.reset();
    m_documentOpen = false;
    m_closing = false;
}

void AchievementsEditing::discard()
{
    quitOffice();
    end();
    dropWorkingCopy();
}

} // namespace ovra::printing
