/*
 * Catches any exception thrown while Qt delivers an event and turns it into a line of text. That
 * line is recorded, logged and passed to shell::reportError with prompts_, and notify returns
 * false so dispatch goes on.
 */
#include "app/Application.h"

#include "db/DbError.h"
#include "shell/General.h"
#include "shell/Guard.h"

#include <exception>

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        QString what = QStringLiteral("unexpected error");
        try {
            // Rethrown only to tell the kind: a DbError goes through general::errorText, otherwise
            // what() is used, otherwise the fixed text.
            std::rethrow_exception(error);
        } catch (const db::DbError& e) {
            what = general::errorText(e);
        } catch (const std::exception& e) {
            what = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        // Recorded as "objectName (event type number): text".
        escaped_ << QStringLiteral("%1 (%2): %3")
                        .arg(receiver ? receiver->objectName() : QString())
                        .arg(int(event ? event->type() : 0))
                        .arg(what);
        qCritical("An error escaped its handler: %s", qPrintable(escaped_.last()));
        shell::reportError(prompts_, error);
    }
    return false;
}

} // namespace app
