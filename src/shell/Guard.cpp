/*
 * Turns any exception into one critical message, worded through general::errorText for database
 * errors. It also wraps a handler's work so that it reports instead of throwing, then runs an
 * optional recovery whose own failure is only reported.
 */
#include "shell/Guard.h"

#include "db/DbError.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QString>
#include <QtGlobal>

namespace shell {

void reportError(ui::Prompts* prompts, std::exception_ptr error) {
    QString text = QStringLiteral("There was an unexpected error.");
    QString title = QStringLiteral("Error");
    try {
        // Rethrowing sorts the stored exception by type. A type matched by none of the handlers
        // keeps the generic text and title.
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        text = general::errorText(e);
        title = general::kErrorTitle;
    } catch (const std::exception& e) {
        text += QLatin1Char(' ') + QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    if (prompts)
        prompts->message(text, title, ui::Buttons::Ok, ui::Icon::Critical);
    else
        qCritical("%s: %s", qPrintable(title), qPrintable(text));
}

bool guard(ui::Prompts& prompts, const std::function<void()>& work,
           const std::function<void()>& recover) {
    try {
        work();
        return true;
    } catch (...) {
        reportError(&prompts, std::current_exception());
    }
    if (recover) {
        // Putting the window back reads the catalogue too; a second failure is only reported.
        try {
            recover();
        } catch (...) {
            reportError(&prompts, std::current_exception());
        }
    }
    // Reached after every failure, whether recover ran, succeeded or threw.
    return false;
}

} // namespace shell
