/*
 * Starts a game's emulator without blocking the window, trying the caller's choices one at a time.
 * Each start is a heap-held Start record in starts_; tryNext skips choices whose file is missing,
 * builds the recipe and asks the screen helper for the file's machine, then arms a one-second
 * single-shot timer. Whichever comes first, the helper's answer (matched by read id) or the
 * timeout, leads to launch. launch checks the file again and hands the plan to RunningGames; on
 * failure it goes back to tryNext. finish cancels any pending read and parks the record in ended_
 * until a queued call clears it, and every step runs inside shell::guard with finish as its second
 * callable.
 */
#include "emulators/GameStarter.h"

#include "db/Database.h"
#include "emulators/RunningGames.h"
#include "emulators/Tables.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "spectrum/ScreenService.h"
#include "ui/Prompts.h"

namespace emulators {

// One game's start in progress: next indexes the first untried choice, and read is the pending
// helper request, 0 when none is pending.
struct GameStarter::Start {
    qint64 gameId = 0;
    QString title;
    std::vector<StartChoice> choices;
    MissingFileBox missing;
    size_t next = 0;
    // The choice being started, once the catalogue's part of it is known.
    StartChoice choice;
    StartRecipe recipe;
    quint64 read = 0; // the machine's read while it runs
    QTimer wait;      // how long the start waits for it
};

namespace {
// Puts the file in only when the text has "%1": "The file %1 cannot be found." with a.tap gives
// "The file a.tap cannot be found.", while a text without "%1" is shown as it stands.
QString missingText(const MissingFileBox& box, const QString& file) {
    return box.text.contains(QLatin1String("%1")) ? box.text.arg(file) : box.text;
}

// Trims blanks only, as stored paths are trimmed; other white space is part of the name.
QString trimBlanks(const QString& text) {
    // Example: "  games\x.tap  " gives "games\x.tap", but a trailing tab stops the scan, so
    // "x.tap\t " only loses its last blank.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString titleOf(qint64 gameId) {
    db::Recordset rs = general::connection().openRecordset(
        QStringLiteral("SELECT Game FROM Game WHERE ID=?;"), {gameId});
    // A missing game row gives an empty title, so the status text then starts with " is already
    // running.".
    return rs.eof() ? QString() : rs.field(QStringLiteral("Game")).toString().trimmed();
}
} // namespace

GameStarter::GameStarter(shell::MainWindow& main, RunningGames& running, QObject* parent)
    : QObject(parent), main_(main), running_(running), reads_(new spectrum::ScreenRequests(this)) {
    // One signal serves every read, so the id finds the start it belongs to; an answer for a
    // dropped read or a finished start finds none and is ignored.
    connect(reads_, &spectrum::ScreenRequests::answered, this,
            [this](quint64 id, const spectrum::ScreenResult& result) {
                if (Start* start = startOfRead(id))
                    shell::guard(
                        main_.prompts(), [&] { launch(*start, result.machine); },
                        [&] { finish(*start); });
            });
}

GameStarter::~GameStarter() = default;

bool GameStarter::isStarting(qint64 gameId) const {
    return std::any_of(starts_.begin(), starts_.end(),
                       [gameId](const auto& s) { return s->gameId == gameId; });
}

GameStarter::Start* GameStarter::startOfRead(quint64 id) const {
    for (const auto& s : starts_)
        if (s->read == id) return s.get();
    return nullptr;
}

bool GameStarter::start(qint64 gameId, std::vector<StartChoice> choices,
                        const MissingFileBox& missing) {
    // Read before the check so the refusal on the status line can name the game.
    const QString title = titleOf(gameId);
    if (isStarting(gameId) || running_.isRunning(gameId)) {
        main_.setStatusText(QStringLiteral("%1 is already running.").arg(title));
        return false;
    }
    auto start = std::make_unique<Start>();
    start->gameId = gameId;
    start->title = title;
    start->choices = std::move(choices);
    start->missing = missing;
    start->wait.setSingleShot(true);
    start->wait.setInterval(kMachineWaitMs);
    // The reference stays valid after the push_back below, because the vector moves only the
    // unique_ptr and never the Start itself.
    Start& s = *start;
    // The timer is a member of s, so this connection goes away with the record, and the &s capture
    // cannot outlive it.
    connect(&s.wait, &QTimer::timeout, this, [this, &s] {
        // No word from the file in time: the catalogue's clues alone choose the machine.
        reads_->drop(s.read);
        shell::guard(
            main_.prompts(), [&] { launch(s, QString()); }, [&] { finish(s); });
    });
    starts_.push_back(std::move(start));
    // The first choice is tried at once; true is returned even if every choice later fails, since
    // that is only known once the read ends.
    shell::guard(
        main_.prompts(), [&] { tryNext(s); }, [&] { finish(s); });
    return true;
}

void GameStarter::tryNext(Start& s) {
    // next is advanced before the checks, so a choice that failed is never tried again, and
    // launch's call back into tryNext resumes after it.
    while (s.next < s.choices.size()) {
        const StartChoice& c = s.choices[s.next++];
        if (!general::File_Exists(c.file)) {
            main_.prompts().message(missingText(s.missing, c.file), s.missing.title,
                                    ui::Buttons::Ok, ui::Icon::Critical);
            continue;
        }
        // The catalogue's "ZX32" is looked up under the display name "ZX-32".
        const QString name =
            c.emulator == QLatin1String("ZX32") ? QStringLiteral("ZX-32") : c.emulator;
        s.choice = c;
        // The recipe is fixed now, so only the machine word from the file is awaited before
        // launching.
        s.recipe = startRecipe(general::connection(), emulatorCode(name),
                               trimBlanks(c.emulatorPath), s.gameId, c.file);
        spectrum::ScreenAsk ask;
        ask.source.path = c.file;
        ask.kind = spectrum::ScreenAskKind::Machine;
        ask.priority = spectrum::kPriorityStarting;
        ask.milliseconds = kMachineWaitMs;
        s.read = reads_->ask(ask);
        s.wait.start();
        // Returns with the record still in starts_: either the answer or the timeout carries the
        // start on.
        return;
    }
    finish(s);
}

void GameStarter::launch(Start& s, const QString& header) {
    // Cleared first so that neither a late timeout nor a late answer can launch this choice again.
    s.wait.stop();
    s.read = 0;
    // The file may have gone while its machine was read: then nothing starts for it, and no
    // play is counted.
    if (!general::File_Exists(s.choice.file)) {
        main_.prompts().message(missingText(s.missing, s.choice.file), s.missing.title,
                                ui::Buttons::Ok, ui::Icon::Critical);
        tryNext(s);
        return;
    }
    // On timeout the header is empty and the plan rests on the recipe alone.
    const StartPlan plan = planStart(s.recipe, header);
    // Success ends the start; from then on running_ reports the game, so a new start for it is
    // refused.
    if (running_.start(s.gameId, s.title, plan.program, plan.arguments)) {
        finish(s);
        return;
    }
    main_.prompts().message(QStringLiteral("Could not load the selected game. Make sure the "
                                           "Emulator path and ROM path are correct."),
                            QStringLiteral("Unable to load"), ui::Buttons::Ok, ui::Icon::Critical);
    tryNext(s);
}

void GameStarter::finish(Start& s) {
    // Dropping the read first keeps a late answer from reaching a record that is about to be
    // destroyed.
    if (s.read) reads_->drop(s.read);
    s.read = 0;
    s.wait.stop();
    auto it =
        std::find_if(starts_.begin(), starts_.end(), [&s](const auto& p) { return p.get() == &s; });
    // A second finish for the same record, for example one from guard after the step already
    // finished, finds nothing and stops here.
    if (it == starts_.end()) return;
    // Kept until the event loop comes back: this may run inside the start's own timer.
    ended_.push_back(std::move(*it));
    starts_.erase(it);
    // The queued call runs once control is back in the event loop, after the timer or signal
    // handler that called finish has returned.
    QMetaObject::invokeMethod(
        this, [this] { ended_.clear(); }, Qt::QueuedConnection);
}

} // namespace emulators
