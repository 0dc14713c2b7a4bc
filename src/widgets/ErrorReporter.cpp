/*
 * Runs work behind a catch-all and turns whatever escapes, except db::Abort, into an error box.
 */
#include "ErrorReporter.h"

#include "Abort.h"
#include "Dialogs.h"
#include "ExceptionText.h"

#include <exception>

namespace ovra::widgets {

void ErrorReporter::showCurrentException(QWidget *parent)
{
    try {
        // Needs an exception being handled: called outside a catch block, this ends in
        // std::terminate.
        throw;
    } catch (const db::Abort &) {
        // already told
    } catch (...) {
        Dialogs::error(db::ExceptionText::current(), parent);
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
