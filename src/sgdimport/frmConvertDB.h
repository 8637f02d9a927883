#pragma once

#include "ui/ToolWindow.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QFile;
class QGroupBox;
class QLabel;
class QTextStream;
class QTreeView;

namespace shell {
class MainWindow;
}

namespace sgdimport {

// The Convert button of the Utilities tab: asks, picks an SGD file and opens the import.
// While an import runs it only asks the user to wait.
void ConvertSGD_Click(shell::MainWindow& main);

class frmConvertDB;
// The import window that is open over the main window, or null.
frmConvertDB* importWindow(shell::MainWindow& main);

// "Redefinable" when the SGD joystick code names redefinable keys, else empty.
QString Keys_From_Joysticks(const QString& code);
// The six joystick flags an SGD joystick code gives (Cursor, Interface 1, 2, Kempston).
QString Joystick_Flags(const QString& code);

// An SGD file's text, held once as the file's bytes, and where each record lies in it.
struct SgdRecords {
    QByteArray bytes;
    struct Span {
        qsizetype at = 0, size = 0;
    };
    std::vector<Span> spans;
    // Record `i` as the import reads it: decoded, and padded with blanks to a full record.
    QString record(size_t i) const;
};

// The import window: reads an SGD data file, turns each record into a new game and logs
// every step. It stays open beside the main window and closes itself after a failure.
class frmConvertDB : public ui::ToolWindow {
    Q_OBJECT
public:
    frmConvertDB(shell::MainWindow& main, const QString& file);
    ~frmConvertDB() override;

    // Full path of the SGD file; the caption shows its name.
    QString filename;
    void setFilename(const QString& file);

    // Counters of the last run.
    qint64 gamesInFile = 0, ignored = 0, written = 0, failed = 0;
    qint64 publishersAdded = 0, authorsAdded = 0, typesAdded = 0, languagesAdded = 0;

    QTreeView* lvwConvert = nullptr;
    QCheckBox* chkIgnore = nullptr;
    QCheckBox* chkLog = nullptr;
    QGroupBox* fraStatistics = nullptr;
    QLabel* lblTotalGames = nullptr;
    QLabel* lblFailed = nullptr;
    QLabel* lblIgnored = nullptr;
    QLabel* lblWritten = nullptr;
    QLabel* lblPublishers = nullptr;
    QLabel* lblAuthors = nullptr;
    QLabel* lblTypes = nullptr;
    QLabel* lblLanguages = nullptr;
    // cmdAction: Start, Exit, View File

    void Add_Log_Line(const QString& text);
    void Reset_Statistics();
    // The file's records; false after a failure, which it has reported. A file that is not
    // text (it holds a NUL byte) or that is larger than any real SGD file is refused before
    // anything is built from it.
    bool Read_SGD_File(SgdRecords& records);
    bool StripFileText(const SgdRecords& records);
    bool Convert_File();

    void Process_Record(const QString& piece);
    bool Game_Exists(const QString& name, QString& publisher, QString& author, const QString& year);
    void Write_Record(const QString& name, QString publisher, const QString& year,
                      const QString& joysticks, QString type, QString language, QString author);
    bool Insert_Game(const QString& name, qint64 publisherCode, const QString& year,
                     const QString& joystickFlags, qint64 typeCode, qint64 languageCode,
                     qint64 authorCode, const QString& keys);

    void cmdStart_Click();
    void cmdExit_Click();
    void cmdViewFile_Click();

    // The text file the "Create Log" box writes: the SGD file's path with ".log" added.
    QString logFilePath() const;

private:
    void buildWindow();
    void openLogFile();
    void closeLogFile();
    void showTotal();
    void showWritten();
    void showFailed();

    shell::MainWindow& main_;
    // Why the storage stopped the last run; empty when it did not.
    QString stopped_;
    std::unique_ptr<QFile> logFile_;
    std::unique_ptr<QTextStream> logStream_;
};

} // namespace sgdimport
