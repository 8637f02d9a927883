#include "app/Application.h"

#include "app/General.h"
#include "db/DbError.h"
#include "ui/Prompts.h"

#include <QtGlobal>
#include <exception>

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        report(general::errorText(e), general::kErrorTitle);
    } catch (const std::exception& e) {
        report(QStringLiteral("There was an unexpected error. ") + QString::fromLocal8Bit(e.what()),
               QStringLiteral("Error"));
    } catch (...) {
        report(QStringLiteral("There was an unexpected error."), QStringLiteral("Error"));
    }
    return false;
}

void Application::report(const QString& text, const QString& title) {
    qCritical("%s: %s", qPrintable(title), qPrintable(text));
    if (prompts_) prompts_->message(text, title, ui::Buttons::Ok, ui::Icon::Critical);
}

} // namespace app
