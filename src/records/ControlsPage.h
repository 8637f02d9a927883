#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QPlainTextEdit;

namespace shell {
class MainWindow;
}

namespace records {

// Tab "Controls": the game's keys and the seven joystick flags.
class ControlsPage : public QWidget {
    Q_OBJECT
public:
    explicit ControlsPage(shell::MainWindow& main);

    // Sets the seven boxes from the selected game's stored code.
    void Load_Joysticks();
    // Sets the seven boxes from a stored code already read.
    void showJoysticks(const QString& code);
    // The seven-character code of the boxes: "1" for a checked box, "0" for a clear one.
    QString SaveJoysticks() const;

    QPlainTextEdit* txtKeys = nullptr;
    std::array<QCheckBox*, 7> chkJoystick{};

private:
    shell::MainWindow& main_;
};

} // namespace records
