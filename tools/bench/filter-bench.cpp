// filter-bench [RUNS] [N...]: how long one keystroke in the filter box over the game list
// takes, from the key event until the main window has repainted with the first match shown.
// For each catalogue size N (default 32767 and 100000 generated games) it types a title of
// the catalogue letter by letter into the box and deletes it again with Backspace, RUNS times
// (default 5). It prints the median and the worst keystroke, as elapsed time and as the
// processor time the program itself used (the build machine is shared), and apart from them
// the first letter (which matches most games) and the last Backspace (which lists every game
// again). It does so twice: with the list in title order, and ordered by publisher as a click on
// that header leaves it. Then long input: one-letter words typed until the box takes no more
// and deleted again, and a 1 MB paste.
// The window platform is QT_QPA_PLATFORM when set, else "offscreen".
#include "BenchSupport.h"
#include "Catalogue.h"

#include "app/frmMain.h"
#include "gamelist/GameListView.h"
#include "records/GameDetailsPage.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Counts the paintings of the list, so a keystroke that left the list unpainted shows.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Times {
    std::vector<double> ms, cpu;
    void add(double m, double c) {
        ms.push_back(m);
        cpu.push_back(c);
    }
};

// A title as a user would type it: two words or more, from the middle of the list.
QString titleToType(const gamelist::GameListView& list) {
    for (int i = list.count() / 2; i <= list.count(); ++i) {
        const QString title = list.text(i, 0);
        if (title.count(QLatin1Char(' ')) >= 1 && title.size() >= 10) return title;
    }
    return list.text(1, 0);
}

// Sends one key to the box as the window system would, then lets the window repaint.
void press(QWidget* box, int key, const QString& text,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(box, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(box, &up);
    QApplication::processEvents();
}

// Long input: one-letter words typed until the box takes no more and deleted again with
// Backspace, and a 1 MB paste of such words, then Backspace.
struct LongInput {
    Times typed, deleted, paste, afterPaste;
    int longest = 0; // characters the box took at most
};

LongInput measureLong(QLineEdit* box, int runs) {
    LongInput out;
    auto timed = [&](Times& into, auto&& action) {
        QElapsedTimer timer;
        const double cpu0 = cpuMs();
        timer.start();
        action();
        into.add(timer.nsecsElapsed() / 1e6, cpuMs() - cpu0);
        out.longest = std::max(out.longest, int(box->text().size()));
    };
    QString words;
    for (int i = 0; words.size() < 1 << 20; ++i)
        words += QString(QChar(u'a' + i % 26)) + QLatin1Char(' ');
    for (int r = 0; r < runs; ++r) {
        box->clear();
        QApplication::processEvents();
        // As many keystrokes as the box might take and some more.
        for (int i = 0; i < 600; ++i) {
            const QChar c = words[i];
            timed(out.typed, [&] {
                press(box,
                      c == QLatin1Char(' ') ? int(Qt::Key_Space) : Qt::Key_A + (c.unicode() - 'a'),
                      QString(c));
            });
        }
        while (!box->text().isEmpty())
            timed(out.deleted, [&] { press(box, Qt::Key_Backspace, QString()); });
        QApplication::clipboard()->setText(words);
        timed(out.paste, [&] { press(box, Qt::Key_V, QString(), Qt::ControlModifier); });
        for (int i = 0; i < 20 && !box->text().isEmpty(); ++i)
            timed(out.afterPaste, [&] { press(box, Qt::Key_Backspace, QString()); });
    }
    box->clear();
    QApplication::processEvents();
    return out;
}

int measure(int games, int runs, bool byPublisher) {
    QTemporaryDir folder;
    general::setDataFolder(folder.path());
    bench::makeCatalogue(general::databasePath(), games);

    bench::BenchPrompts prompts("filter-bench");
    app::frmMain main(prompts);
    main.show(); // runs the start-up: the whole catalogue in the list
    QApplication::processEvents();
    gamelist::GameListView& list = *main.lvwGame();
    QLineEdit* box = main.gameDetails().txtFilter;
    if (list.count() != games || prompts.unexpected) {
        std::fprintf(stderr, "filter-bench: the catalogue did not load\n");
        return 1;
    }
    const QString title = titleToType(list);
    if (byPublisher) list.sortByColumn(gamelist::GameListModel::Publisher, Qt::AscendingOrder);
    box->setFocus();
    PaintCounter painted;
    list.viewport()->installEventFilter(&painted);

    Times all, first, last;
    int failures = 0;
    size_t fewest = size_t(games);
    for (int r = 0; r < runs; ++r) {
        auto key = [&](int code, const QString& text, Times* apart) {
            const int paintsBefore = painted.paints;
            QElapsedTimer timer;
            const double cpu0 = cpuMs();
            timer.start();
            press(box, code, text);
            const double ms = timer.nsecsElapsed() / 1e6, cpu = cpuMs() - cpu0;
            all.add(ms, cpu);
            if (apart) apart->add(ms, cpu);
            // Every keystroke leaves the first match shown (the typed title always matches),
            // painted.
            if (main.iSelected_Item() < 1 || list.selectedItem() != main.iSelected_Item() ||
                painted.paints == paintsBefore)
                ++failures;
            fewest = std::min(fewest, size_t(list.count()));
        };
        for (int i = 0; i < title.size(); ++i) {
            const QChar c = title[i];
            const int code = c.isLetter()            ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                             : c == QLatin1Char(' ') ? Qt::Key_Space
                                                     : Qt::Key_unknown;
            key(code, QString(c), i == 0 ? &first : nullptr);
        }
        if (box->text() != title) ++failures;
        for (int i = 0; i < title.size(); ++i)
            key(Qt::Key_Backspace, QString(), i + 1 == title.size() ? &last : nullptr);
        if (!box->text().isEmpty() || list.count() != games) ++failures;
    }
    // Long input once per catalogue size, in title order.
    const LongInput longInput = byPublisher ? LongInput() : measureLong(box, runs);
    main.Form_Unload();
    bench::forgetWindowSettings();

    auto line = [](const char* label, const Times& t) {
        std::printf("  %-34s median %6.1f ms  worst %6.1f ms   processor median %6.1f ms  "
                    "worst %6.1f ms\n",
                    label, bench::median(t.ms), *std::max_element(t.ms.begin(), t.ms.end()),
                    bench::median(t.cpu), *std::max_element(t.cpu.begin(), t.cpu.end()));
    };
    std::printf("%d games%s, \"%s\" typed and deleted %d times (%zu keystrokes, %zu games "
                "listed at the fewest):\n",
                games, byPublisher ? " ordered by publisher" : "", qPrintable(title), runs,
                all.ms.size(), fewest);
    line("every keystroke", all);
    line("first letter", first);
    line("last Backspace (every game)", last);
    if (!byPublisher) {
        std::printf("Long input (the box took at most %d characters):\n", longInput.longest);
        line("one-letter words typed", longInput.typed);
        line("one-letter words deleted", longInput.deleted);
        line("a 1 MB paste", longInput.paste);
        line("Backspace after the paste", longInput.afterPaste);
    }
    if (failures || prompts.unexpected) {
        std::fprintf(stderr,
                     "filter-bench: %d keystrokes did not leave the first match shown and "
                     "painted\n",
                     failures);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, QString::fromLocal8Bit(argv[i]).toInt()));
    if (sizes.empty()) sizes = {32767, 100000};

    int status = 0;
    for (int games : sizes)
        for (bool byPublisher : {false, true})
            status |= measure(games, runs, byPublisher);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f on %d processors while measuring\n", load[0],
                    QThread::idealThreadCount());
    return status;
}
