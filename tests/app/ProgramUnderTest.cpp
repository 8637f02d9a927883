// The program as its own process, for tests that need a second one: Tapevault's start-up and
// main window, with boxes written to standard output instead of shown.
//
//   tapevault-under-test [PROGRAM-FOLDER]
//
// Output, one line each:  box<TAB>title<TAB>icon<TAB>text   (line breaks in the text as "\n";
// each box answered with OK, or No)  and  started<TAB>open|closed[<TAB>view-only]  once the
// main window has loaded. Lines on standard input: "quit" (or the input's end) closes the main
// window as the user would; "minimize" minimises it and activates another window; "state"
// prints window<TAB>minimized|normal<TAB> active|inactive; "actions" prints
// actions<TAB>the enable pattern of Save, Delete, Add, Cancel, Search<TAB>tabs <the tabs'
// pattern><TAB>games <count>.
#include "app/Application.h"
#include "app/Program.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

class PrintedPrompts : public ui::Prompts {
public:
    ui::Answer message(const QString& text, const QString& title, ui::Buttons buttons,
                       ui::Icon icon) override {
        static const char* const icons[] = {"none", "critical", "information", "question",
                                            "exclamation"};
        QString flat = text;
        flat.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("box\t%s\t%s\t%s\n", qPrintable(title), icons[int(icon)], qPrintable(flat));
        std::fflush(stdout);
        return buttons == ui::Buttons::YesNo ? ui::Answer::No : ui::Answer::Ok;
    }
    QString inputBox(const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int runModal(QDialog&) override { return 0; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

} // namespace

int main(int argc, char** argv) {
    app::Application application(argc, argv);
    if (argc > 1) general::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    PrintedPrompts prompts;
    return app::runProgram(application, prompts, [](app::frmMain& main, app::frmSplash& splash) {
        // The splash timer shows the main window first (the start-up), then this runs.
        QObject::connect(&splash.Timer1, &QTimer::timeout, &main, [] {
            std::printf("started\t%s%s\n", general::connection().isOpen() ? "open" : "closed",
                        general::readOnly() ? "\tview-only" : "");
            std::fflush(stdout);
        });
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &main);
        auto* pending = new QByteArray;
        QObject::connect(input, &QObject::destroyed, [pending] { delete pending; });
        QObject::connect(input, &QSocketNotifier::activated, &main, [&main, input, pending] {
            char chunk[256];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0) {
                input->setEnabled(false);
                main.close();
                return;
            }
            pending->append(chunk, qsizetype(n));
            for (qsizetype end; (end = pending->indexOf('\n')) >= 0;) {
                const QByteArray line = pending->left(end);
                pending->remove(0, end + 1);
                if (line == "quit") {
                    input->setEnabled(false);
                    main.close();
                    return;
                }
                if (line == "minimize") {
                    // As when the user turns to another program: minimised and inactive.
                    main.showMinimized();
                    auto* elsewhere = new QWidget(&main, Qt::Window);
                    elsewhere->show();
                    elsewhere->activateWindow();
                }
                if (line == "actions") {
                    QString pattern;
                    for (const QPushButton* b : main.cmdAction)
                        pattern += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
                    QString tabs;
                    for (int t = 0; t < main.tabGames->count(); ++t)
                        tabs +=
                            main.tabGames->isTabEnabled(t) ? QLatin1Char('1') : QLatin1Char('0');
                    std::printf("actions\t%s\ttabs %s\tgames %d\n", qPrintable(pattern),
                                qPrintable(tabs), main.lvwGame()->count());
                    std::fflush(stdout);
                }
                if (line == "state") {
                    QApplication::processEvents();
                    std::printf("window\t%s\t%s\n", main.isMinimized() ? "minimized" : "normal",
                                main.isActiveWindow() ? "active" : "inactive");
                    std::fflush(stdout);
                }
            }
        });
    });
}
