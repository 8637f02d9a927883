#pragma once

#include <QApplication>
#include <QStringList>

namespace ui {
class Prompts;
}

namespace app {

// The program's application object. Every handler runs through shell::guard, so no error
// should ever get here; should one slip through anyway, the event dispatch catches it, shows
// it in a box and goes on, so the user's window stays open instead of the program ending.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Where the boxes for escaped errors go; without prompts they are only logged.
    void setPrompts(ui::Prompts* prompts) { prompts_ = prompts; }
    ui::Prompts* prompts() const { return prompts_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // What reached this last resort since the last clear, as "title: text" lines: a handler
    // that let an error through.
    const QStringList& escaped() const { return escaped_; }
    void clearEscaped() { escaped_.clear(); }

    // The running application object, or null when there is none of this kind.
    static Application* instance();

private:
    ui::Prompts* prompts_ = nullptr;
    QStringList escaped_;
};

} // namespace app
