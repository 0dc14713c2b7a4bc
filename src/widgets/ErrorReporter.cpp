#include "ErrorReporter.h"

#include "Abort.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "Dialogs.h"

#include <exception>

namespace ovra::widgets {

void ErrorReporter::showCurrentException(QWidget *parent)
{
    try {
        throw;
    } catch (const db::Abort &) {
        // already told
    } catch (const db::DbError &e) {
        Dialogs::error(db::EngineErrorText::withExplanation(e.code(), e.message()), parent);
    } catch (const std::exception &e) {
        Dialogs::error(QString::fromUtf8(e.what()), parent);
    } catch (...) {
        Dialogs::error(QStringLiteral("未知错误。"), parent);
    }
}

bool ErrorReporter::run(const std::function<void()> &work, QWidget *parent)
{
    try {
        work();
        return true;
    } catch (...) {
        showCurrentException(parent);
        return false;
    }
}

} // namespace ovra::widgets
