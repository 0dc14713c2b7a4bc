/*
 * Rethrows the exception in flight and picks the text by the first handler that matches its type.
 */
#include "ExceptionText.h"

#include "ConstraintText.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "RecordSet.h"
#include "SaveError.h"

#include <exception>

namespace ovra::db {

QString ExceptionText::current(const QString &file)
{
    try {
        // Needs an exception being handled: without one, a bare throw ends the program through
        // std::terminate.
        throw;
    } catch (const SaveError &e) {
        // the set that failed names the table: the column's limit can be told
        const QString text = e.set() ? ConstraintText::withExplanation(e.set()->connection(), e.message(), e.set()->updateTable())
                                     : e.message();
        // Unchanged text means no column limit was found, so the engine's explanation is tried;
        // otherwise it is skipped.
        return text == e.message() ? EngineErrorText::withExplanation(e.code(), e.message(), file) : text;
    } catch (const DbError &e) {
        return EngineErrorText::withExplanation(e.code(), e.message(), file);
    } catch (const ShownError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误。");
    }
}

} // namespace ovra::db
