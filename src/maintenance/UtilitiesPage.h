#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace app {
class frmMain;
}

namespace maintenance {

// Tab "Utilities": the frame "Tapevault Database" with upgrade, clear, repair, convert,
// backup and the default folders.
class UtilitiesPage : public QWidget {
    Q_OBJECT
public:
    explicit UtilitiesPage(app::frmMain& main);

    // Copies the database file over the backup; true on success.
    bool Backup_Database();

    QGroupBox* draDB = nullptr;
    std::array<QLabel*, 9> lblUtility{};
    QPushButton* cmdUpgrade = nullptr;
    QPushButton* cmdCompact = nullptr;
    QPushButton* cmdClearDB = nullptr;
    QPushButton* cmdCreateNewDB = nullptr;
    QPushButton* cmdDuplicate = nullptr;
    QPushButton* ConvertSGD = nullptr;
    QPushButton* cmdBackup = nullptr;
    QCheckBox* chkBackup = nullptr;
    std::array<QPushButton*, 2> cmdPath{}; // default ROM folder, default image folder

private:
    app::frmMain& main_;
};

} // namespace maintenance
