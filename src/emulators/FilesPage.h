#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace app {
class frmMain;
}

namespace emulators {

// Tab "Files": the emulators' program paths, the selected game's four files, and the order
// in which a double-click tries the file types.
class FilesPage : public QWidget {
    Q_OBJECT
public:
    explicit FilesPage(app::frmMain& main);

    // Empties cboEmulator and adds the six emulators.
    void Load_Emulator_List();
    // Fills lvwPriority from a priority string such as "1234".
    void Load_Priorities(const QString& priority);

    // Frame "Emulator".
    QGroupBox* fraEmulator = nullptr;
    QComboBox* cboEmulator = nullptr;
    QLineEdit* txtEmulatorPath = nullptr;
    std::array<QPushButton*, 2> cmdEmuAction{}; // Select, Remove

    // Frame "ROMS": rows SNA, Z80, TAP, TZX.
    QGroupBox* fraRoms = nullptr;
    QLineEdit* txtSNA = nullptr;
    QLineEdit* txtZ80 = nullptr;
    QLineEdit* txtTAP = nullptr;
    QLineEdit* txtTZX = nullptr;
    std::array<QPushButton*, 4> cmdROMSelect{};
    std::array<QPushButton*, 4> cmdROMRemove{};
    std::array<QPushButton*, 4> cmdDefault{};
    // The text box of a row, 0..3.
    QLineEdit* romBox(int row) const;

    // Frame "Rom Priorities".
    QGroupBox* fraPriority = nullptr;
    QLabel* lblPriority = nullptr;
    QTreeWidget* lvwPriority = nullptr;
    std::array<QPushButton*, 2> cmdPriority{}; // Up, Down

private:
    app::frmMain& main_;
};

} // namespace emulators
