#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class MainWindow;
}

namespace emulators {

// The small window that picks the default emulator of one file type. Each click on a
// check box is stored at once; the window has no buttons.
class frmEmulatorDefaults : public QDialog {
    Q_OBJECT
public:
    explicit frmEmulatorDefaults(shell::MainWindow& main);

    // The file type edited (1 SNA, 2 Z80, 3 TAP, 4 TZX); set before the window is shown.
    int ROMType = 0;

    void Load_Emulators();
    // True when the emulator's program path is stored (blanks count as a path).
    bool Emulator_Path_Defined(int code);

    QTreeWidget* lvwEmulator = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void lvwEmulator_ItemCheck(QTreeWidgetItem* item);
    void setCheck(QTreeWidgetItem* item, bool checked);

    shell::MainWindow& main_;
    bool loaded_ = false;
    // Set while the window's own procedures change check marks, which are not the user's.
    bool settingChecks_ = false;
};

} // namespace emulators
