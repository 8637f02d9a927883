/*
 * Runs the SGD import window. ConvertSGD_Click confirms with the user, picks a .dat file, and then
 * either opens the single frmConvertDB that is a direct child of the main window or reuses the one
 * importWindow finds by object name. The window builds its log view, its two option boxes, its
 * statistic labels and its Start, Exit and View File buttons. Start resets the counters, opens the
 * optional log file beside the SGD file and calls Convert_File inside a block that holds a Run and
 * a db::BulkWrites. It then closes the log and refreshes the main window. Add_Log_Line sends each
 * line to the log view and, while the log file is open, to that file as well.
 */
#include "sgdimport/frmConvertDB.h"

#include "db/Database.h"
#include "sgdimport/ViewFile.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QTreeView>

namespace sgdimport {

void ConvertSGD_Click(shell::MainWindow& main) {
    ui::Prompts& prompts = main.prompts();
    // The running import reads the window's file name; it must not change under it.
    if (frmConvertDB* open = importWindow(main); open && open->running()) {
        prompts.message(QStringLiteral("An SGD file is being converted. Please wait until it has "
                                       "finished."),
                        QStringLiteral("Convert"), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // Answering anything but Yes ends here, before any file is chosen or any window is touched.
    if (prompts.message(QStringLiteral("If you have already imported the file you select. Games "
                                       "WILL NOT BE OVERWRITTEN. THEY WILL BEAPPENDED.\nContinue?"),
                        QStringLiteral("WARNING!!!"), ui::Buttons::YesNo,
                        ui::Icon::Critical) != ui::Answer::Yes)
        return;
    const QString path = prompts.openFile(QStringLiteral("SGD Data Files (*.DAT)|*.dat"));
    if (path.isEmpty()) return; // cancelled: nothing to import

    // One import window at a time: a second Convert hands the open window the new file.
    frmConvertDB* window = importWindow(main);
    if (window) {
        window->setFilename(path);
        window->raise();
    } else {
        // The constructor gives the window the object name "frmConvertDB" under the main widget,
        // which is exactly what importWindow searches for; if the two names differ, every Convert
        // opens another window.
        window = new frmConvertDB(main, path);
    }
    window->show();
    window->activateWindow();
}

// Only direct children of the main widget with that object name match, so a window of the same
// class placed anywhere else is not found. With no match the result is null.
frmConvertDB* importWindow(shell::MainWindow& main) {
    return main.widget().findChild<frmConvertDB*>(QStringLiteral("frmConvertDB"),
                                                  Qt::FindDirectChildrenOnly);
}

frmConvertDB::frmConvertDB(shell::MainWindow& main, const QString& file)
    : ui::ToolWindow(&main.widget(), QStringLiteral("frmConvertDB")), main_(main) {
    setWindowTitle(QStringLiteral("Convert Database"));
    buildWindow();
    // Called after buildWindow, so the caption set here with the file name replaces the plain
    // title.
    setFilename(file);
}

frmConvertDB::~frmConvertDB() {
    // Flushes and closes a log file that is still open when the window is destroyed.
    closeLogFile();
}

void frmConvertDB::buildWindow() {
    lvwConvert = addLog(QStringLiteral("lvwConvert"), QStringLiteral("Data"));
    lvwConvert->setMinimumSize(520, 260);

    auto* options = new QHBoxLayout;
    chkIgnore = new QCheckBox(
        QStringLiteral("Ignore games that already exist in Tapevault Database."), this);
    chkIgnore->setObjectName(QStringLiteral("chkIgnore"));
    chkIgnore->setToolTip(QStringLiteral("All games that have a matching Game, Publisher, Author "
                                         "and Year in the Tapevault database are ignored."));
    chkLog = new QCheckBox(QStringLiteral("Create Log"), this);
    chkLog->setObjectName(QStringLiteral("chkLog"));
    options->addWidget(chkIgnore);
    options->addStretch();
    options->addWidget(chkLog);
    mainLayout()->addLayout(options);

    fraStatistics = addStatistics();
    lblTotalGames = statistic("lblTotalGames", QStringLiteral("Games in File: 0"), 0, 0);
    lblFailed = statistic("lblFailed", QStringLiteral("Failed: 0"), 1, 0);
    lblIgnored = statistic("lblIgnored", QStringLiteral("Ignored: 0"), 2, 0);
    lblWritten = statistic("lblWritten", QStringLiteral("Written: 0"), 3, 0);
    lblPublishers = statistic("lblPublishers", QStringLiteral("Publishers Added: 0"), 0, 1);
    lblAuthors = statistic("lblAuthors", QStringLiteral("Authors Added: 0"), 1, 1);
    lblTypes = statistic("lblTypes", QStringLiteral("Types Added: 0"), 2, 1);
    lblLanguages = statistic("lblLanguages", QStringLiteral("Languages Added: 0"), 3, 1);

    addButtons({"Start", "Exit", "View File"}, {2}, {0, 1});
    connect(cmdAction[0], &QPushButton::clicked, this, main_.guarded([this] { cmdStart_Click(); }));
    connect(cmdAction[1], &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdAction[2], &QPushButton::clicked, this,
            main_.guarded([this] { cmdViewFile_Click(); }));

    // Must stay the last step: the size hint covers only the widgets added so far.
    setFixedSize(sizeHint());
}

void frmConvertDB::setFilename(const QString& file) {
    filename = file;
    // The name after the last folder separator, either kind, or the whole text.
    const qsizetype cut =
        std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    // For "C:\SGD\GAMES.DAT" the last backslash is the cut, so the caption ends in "GAMES.DAT". In
    // "games.dat" both searches return -1, the maximum is -1, and mid(0) keeps the whole text.
    setWindowTitle(QStringLiteral("Convert Database: ") + file.mid(cut + 1));
}

// ---- Log and statistics ---------------------------------------------------------------

void frmConvertDB::Add_Log_Line(const QString& text) {
    // The file gets the line only while a log is open, that is, after openLogFile succeeded with
    // Create Log checked; the view always gets it.
    if (logStream_) *logStream_ << text << '\n';
    logLine(text);
}

void frmConvertDB::Reset_Statistics() {
    // The chained assignments zero all eight counters before the labels are reset to match.
    gamesInFile = ignored = written = failed = 0;
    publishersAdded = authorsAdded = typesAdded = languagesAdded = 0;
    lblTotalGames->setText(QStringLiteral("Games In File: 0"));
    lblFailed->setText(QStringLiteral("Failed: 0"));
    lblIgnored->setText(QStringLiteral("Ignored: 0"));
    lblWritten->setText(QStringLiteral("Written: 0"));
    lblAuthors->setText(QStringLiteral("Authors Added: 0"));
    lblPublishers->setText(QStringLiteral("Publishers Added: 0"));
    lblTypes->setText(QStringLiteral("Types Added: 0"));
    lblLanguages->setText(QStringLiteral("Languages Added: 0"));
}

void frmConvertDB::showTotal() {
    lblTotalGames->setText(QStringLiteral("Games in file: %1").arg(gamesInFile));
}

void frmConvertDB::showWritten() {
    // Shows progress against the total, for example "Written: 5/120" after 5 of 120 games.
    lblWritten->setText(QStringLiteral("Written: %1/%2").arg(written).arg(gamesInFile));
}

void frmConvertDB::showFailed() {
    lblFailed->setText(QStringLiteral("Failed: %1").arg(failed));
}

// ---- Log file ---------------------------------------------------------------------------

QString frmConvertDB::logFilePath() const {
    // For "/data/GAMES.DAT" the log becomes "/data/GAMES.DAT.log", beside the SGD file.
    return filename + QStringLiteral(".log");
}

void frmConvertDB::openLogFile() {
    // Closes any earlier log first, so a second Start never writes through an old stream; with the
    // box unchecked the run has no log file.
    closeLogFile();
    if (!chkLog->isChecked()) return;
    auto file = std::make_unique<QFile>(logFilePath());
    // Truncate replaces the log of an earlier run. Text mode writes each '\n' as the platform's
    // line end.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        // The import does not depend on its log file; say so in the log and go on.
        Add_Log_Line(QStringLiteral("Could not create log file: %1. %2")
                         .arg(logFilePath(), file->errorString()));
        return;
    }
    logFile_ = std::move(file);
    logStream_ = std::make_unique<QTextStream>(logFile_.get());
    logStream_->setEncoding(QStringConverter::Utf8);
}

void frmConvertDB::closeLogFile() {
    // The stream writes into the file, so it is flushed and dropped before the file it points to
    // is closed.
    if (logStream_) logStream_->flush();
    logStream_.reset();
    logFile_.reset();
}

// ---- Buttons ----------------------------------------------------------------------------

void frmConvertDB::cmdStart_Click() {
    ui::Prompts& prompts = main_.prompts();
    if (prompts.message(QStringLiteral("Convert this file?"), QStringLiteral("Convert"),
                        ui::Buttons::YesNo, ui::Icon::Information) != ui::Answer::Yes)
        return;
    // Counters and labels are zeroed before the run, so after the run they show only this run's
    // totals.
    Reset_Statistics();
    bool converted;
    {
        Run run(*this);
        // Cleared before the run so that a reason left over from an earlier run is not reported
        // again.
        stopped_.clear();
        openLogFile();
        Add_Log_Line(QStringLiteral("Opening file: ") + filename);
        db::BulkWrites bulk(general::connection());
        converted = Convert_File();
    }
    // The log stays open until the end of the block above, so it also records anything written
    // while the run's scope objects are destroyed.
    closeLogFile();
    // The main window lists the games written, so that its list and its filter find them
    // (unless it closed the catalogue meanwhile, as it does when it closes).
    if (written > 0 && general::connection().isOpen()) main_.Refresh_All();
    if (converted && !stopped_.isEmpty()) {
        // The storage refused a write: say why instead of reporting success. The window
        // stays, with the log of what was written.
        prompts.message(stopped_, QStringLiteral("Import stopped"), ui::Buttons::Ok,
                        ui::Icon::Critical);
    } else if (converted) {
        prompts.message(QStringLiteral("Database converted successfully."),
                        QStringLiteral("(Conversion Successful)"), ui::Buttons::Ok,
                        ui::Icon::Information);
    } else {
        prompts.message(QStringLiteral("Database not converted."),
                        QStringLiteral("(Conversion Unsuccessful)"), ui::Buttons::Ok,
                        ui::Icon::Critical);
        // Only an unsuccessful conversion closes the window; after success or a stop it stays open
        // so its log can be read.
        close();
    }
}

void frmConvertDB::cmdExit_Click() {
    close();
}

void frmConvertDB::cmdViewFile_Click() {
    // A blank or whitespace-only file name does nothing.
    if (filename.trimmed().isEmpty()) return;
    flushLog();
    // viewFile loads the viewer library and opens its window; a failure appears in a message box,
    // not in this window's log.
    viewFile(main_.prompts(), filename);
}

} // namespace sgdimport
