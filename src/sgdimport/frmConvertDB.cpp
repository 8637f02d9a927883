#include "sgdimport/frmConvertDB.h"

#include "db/Database.h"
#include "sgdimport/ViewFile.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Centre.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sgdimport {

namespace {
// The log repaints at most this often while an import runs; every line still gets in.
constexpr qint64 kRepaintMs = 50;

// Every game is still committed on its own, but during an import the journal is copied back
// into the catalogue less often: each insert touches the same few index pages, and copying
// them back every hundred games made the import several times slower. Afterwards the usual
// setting returns and the journal is emptied. Only speed depends on this, so failures of these
// settings are ignored (the import itself reports a connection that does not work).
class ImportCheckpoints {
public:
    ImportCheckpoints() {
        try {
            db::Database& db = general::connection();
            db::Recordset rs = db.openRecordset(QStringLiteral("PRAGMA wal_autocheckpoint"));
            if (!rs.eof()) previous_ = rs.field(0).toInt64();
            rs.close();
            db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=8000"));
            changed_ = true;
        } catch (const db::DbError&) {
        }
    }
    ~ImportCheckpoints() {
        if (!changed_) return;
        try {
            db::Database& db = general::connection();
            // A number the engine gave us; a setting cannot be a bound parameter.
            db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(previous_));
            db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const db::DbError&) {
        }
    }

private:
    qint64 previous_ = 1000;
    bool changed_ = false;
};
} // namespace

void ConvertSGD_Click(shell::MainWindow& main) {
    ui::Prompts& prompts = main.prompts();
    // The running import reads the window's file name; it must not change under it.
    if (frmConvertDB* open = importWindow(main); open && open->running()) {
        prompts.message(QStringLiteral("An SGD file is being converted. Please wait until it has "
                                       "finished."),
                        QStringLiteral("Convert"), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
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
        window = new frmConvertDB(main, path);
    }
    window->show();
    window->activateWindow();
}

frmConvertDB* importWindow(shell::MainWindow& main) {
    return main.widget().findChild<frmConvertDB*>(QStringLiteral("frmConvertDB"),
                                                  Qt::FindDirectChildrenOnly);
}

frmConvertDB::frmConvertDB(shell::MainWindow& main, const QString& file)
    : QWidget(&main.widget(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main) {
    ui::centreWhenFirstShown(*this);
    setObjectName(QStringLiteral("frmConvertDB"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Convert Database"));
    buildWindow();
    setFilename(file);
}

frmConvertDB::~frmConvertDB() {
    closeLogFile();
}

void frmConvertDB::buildWindow() {
    auto* layout = new QVBoxLayout(this);

    lvwConvert = new QTreeWidget(this);
    lvwConvert->setObjectName(QStringLiteral("lvwConvert"));
    lvwConvert->setHeaderLabels({QStringLiteral("Data")});
    lvwConvert->setRootIsDecorated(false);
    lvwConvert->setUniformRowHeights(true);
    lvwConvert->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwConvert->setMinimumSize(520, 260);
    layout->addWidget(lvwConvert);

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
    layout->addLayout(options);

    fraStatistics = new QGroupBox(QStringLiteral("Stats"), this);
    fraStatistics->setObjectName(QStringLiteral("fraStatistics"));
    auto* grid = new QGridLayout(fraStatistics);
    auto label = [this, grid](const char* name, const char* text, int row, int column) {
        auto* l = new QLabel(QString::fromLatin1(text), fraStatistics);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, column);
        return l;
    };
    lblTotalGames = label("lblTotalGames", "Games in File: 0", 0, 0);
    lblFailed = label("lblFailed", "Failed: 0", 1, 0);
    lblIgnored = label("lblIgnored", "Ignored: 0", 2, 0);
    lblWritten = label("lblWritten", "Written: 0", 3, 0);
    lblPublishers = label("lblPublishers", "Publishers Added: 0", 0, 1);
    lblAuthors = label("lblAuthors", "Authors Added: 0", 1, 1);
    lblTypes = label("lblTypes", "Types Added: 0", 2, 1);
    lblLanguages = label("lblLanguages", "Languages Added: 0", 3, 1);
    layout->addWidget(fraStatistics);

    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"Start", "Exit", "View File"};
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        cmdAction[i]->setAutoDefault(false);
    }
    buttons->addWidget(cmdAction[2]);
    buttons->addStretch();
    buttons->addWidget(cmdAction[0]);
    buttons->addWidget(cmdAction[1]);
    layout->addLayout(buttons);
    connect(cmdAction[0], &QPushButton::clicked, this, main_.guarded([this] { cmdStart_Click(); }));
    connect(cmdAction[1], &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdAction[2], &QPushButton::clicked, this,
            main_.guarded([this] { cmdViewFile_Click(); }));

    setFixedSize(sizeHint());
}

void frmConvertDB::setFilename(const QString& file) {
    filename = file;
    // The name after the last folder separator, either kind, or the whole text.
    const qsizetype cut =
        std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    setWindowTitle(QStringLiteral("Convert Database: ") + file.mid(cut + 1));
}

void frmConvertDB::closeEvent(QCloseEvent* event) {
    // The import loop runs inside this window; it must not disappear under it.
    if (running_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

// ---- Log and statistics ---------------------------------------------------------------

void frmConvertDB::Add_Log_Line(const QString& text) {
    pendingLog_ << text;
    if (logStream_) *logStream_ << text << '\n';
    if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= kRepaintMs) {
        flushLog();
        QCoreApplication::processEvents();
        sinceRepaint_.start();
    }
}

// Moves the lines written since the last repaint into the list, in one go.
void frmConvertDB::flushLog() {
    if (pendingLog_.isEmpty()) return;
    QList<QTreeWidgetItem*> items;
    items.reserve(pendingLog_.size());
    for (const QString& line : std::as_const(pendingLog_))
        items << new QTreeWidgetItem(QStringList{line});
    pendingLog_.clear();
    lvwConvert->addTopLevelItems(items);
    lvwConvert->scrollToItem(items.last());
}

void frmConvertDB::Reset_Statistics() {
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
    lblWritten->setText(QStringLiteral("Written: %1/%2").arg(written).arg(gamesInFile));
}

void frmConvertDB::showFailed() {
    lblFailed->setText(QStringLiteral("Failed: %1").arg(failed));
}

// ---- Log file ---------------------------------------------------------------------------

QString frmConvertDB::logFilePath() const {
    return filename + QStringLiteral(".log");
}

void frmConvertDB::openLogFile() {
    closeLogFile();
    if (!chkLog->isChecked()) return;
    auto file = std::make_unique<QFile>(logFilePath());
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
    Reset_Statistics();
    cmdAction[0]->setEnabled(false);
    cmdAction[1]->setEnabled(false);
    running_ = true;
    stopped_.clear();
    sinceRepaint_.invalidate();
    openLogFile();
    Add_Log_Line(QStringLiteral("Opening file: ") + filename);

    bool converted;
    {
        ImportCheckpoints checkpoints;
        converted = Convert_File();
    }

    running_ = false;
    flushLog();
    closeLogFile();
    // The main window lists the games written, so that its list and its filter find them
    // (unless it closed the catalogue meanwhile, as it does when it closes).
    if (written > 0 && general::connection().isOpen()) main_.Refresh_All();
    if (converted && !stopped_.isEmpty()) {
        // The storage refused a write: say why instead of reporting success. The window
        // stays, with the log of what was written.
        prompts.message(stopped_, QStringLiteral("Import stopped"), ui::Buttons::Ok,
                        ui::Icon::Critical);
        cmdAction[0]->setEnabled(true);
        cmdAction[1]->setEnabled(true);
    } else if (converted) {
        prompts.message(QStringLiteral("Database converted successfully."),
                        QStringLiteral("(Conversion Successful)"), ui::Buttons::Ok,
                        ui::Icon::Information);
        cmdAction[0]->setEnabled(true);
        cmdAction[1]->setEnabled(true);
    } else {
        prompts.message(QStringLiteral("Database not converted."),
                        QStringLiteral("(Conversion Unsuccessful)"), ui::Buttons::Ok,
                        ui::Icon::Critical);
        close();
    }
}

void frmConvertDB::cmdExit_Click() {
    close();
}

void frmConvertDB::cmdViewFile_Click() {
    if (filename.trimmed().isEmpty()) return;
    flushLog();
    viewFile(main_.prompts(), filename);
}

} // namespace sgdimport
