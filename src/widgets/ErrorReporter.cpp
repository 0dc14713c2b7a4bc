/*
 * Runs a command and turns an exception into a false result and, except for Abort, an error box.
 * showCurrentException() rethrows the exception being handled to sort it by type, so it must be
 * called from within a catch block.
 */
#include "ErrorReporter.h"

#include "Abort.h"
#include "ConstraintText.h"
#include "DbError.h"
#include "RecordSet.h"
#include "SaveError.h"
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
    } catch (const db::SaveError &e) {
        // the set that failed names the table: the column's limit can be told
        QString text = e.set() ? db::ConstraintText::withExplanation(e.set()->connection(), e.message(),
                                                                     e.set()->updateTable())
                               : e.message();
        // An unchanged text means that no constraint explanation was added, or that there was no
        // set; only then is the engine's explanation tried.
        if (text == e.message())
            text = db::EngineErrorText::withExplanation(e.code(), e.message());
        Dialogs::error(text, parent);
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
        // An Abort shows no box, yet run() still returns false for it.
        showCurrentException(parent);
        return false;
    }
}

} // namespace ovra::widgets
