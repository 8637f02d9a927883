#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace shell {
class MainWindow;
}

namespace maintenance {

// Tab "Utilities": the frame "Tapevault Database" with upgrade, clear, repair, convert,
// backup and the default folders.
class UtilitiesPage : public QWidget {
    Q_OBJECT
public:
    explicit UtilitiesPage(shell::MainWindow& main);

    // Backup: true when the backup file exists; copying the database over it.
    bool Backup_Exists();
    bool Backup_Database();
    // The backup file, "Spectrum Software Database.bak" beside the database.
    static QString backupPath();

    QGroupBox* draDB = nullptr;
    std::array<QLabel*, 10> lblUtility{};
    QPushButton* cmdUpgrade = nullptr;
    QPushButton* cmdCompact = nullptr;
    QPushButton* cmdClearDB = nullptr;
    QPushButton* cmdCreateNewDB = nullptr;
    QPushButton* cmdDuplicate = nullptr;
    QPushButton* ConvertSGD = nullptr;
    QPushButton* cmdScan = nullptr; // adds the games of a folder
    QPushButton* cmdBackup = nullptr;
    QCheckBox* chkBackup = nullptr;
    std::array<QPushButton*, 2> cmdPath{}; // default ROM folder, default image folder

private:
    // Backup, Repair and Clear (Backup.cpp, CompactClear.cpp).
    void connectMaintenance();
    void cmdBackup_Click();
    void chkBackup_Click(bool checked);
    void cmdCompact_Click();
    void cmdClearDB_Click();

    shell::MainWindow& main_;
};

} // namespace maintenance
