#pragma once

#include <QApplication>

namespace ui {
class Prompts;
}

namespace app {

// The program's application object. Every handler reports its own errors; should one slip
// through anyway, the event dispatch catches it here, shows it in a box and goes on, so the
// user's window stays open instead of the program ending.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Where the boxes for escaped errors go; without prompts they are only logged.
    void setPrompts(ui::Prompts* prompts) { prompts_ = prompts; }
    ui::Prompts* prompts() const { return prompts_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // The running application object, or null when there is none of this kind.
    static Application* instance();

private:
    void report(const QString& text, const QString& title);

    ui::Prompts* prompts_ = nullptr;
};

} // namespace app
