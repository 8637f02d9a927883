#pragma once

#include <QDialog>
#include <QString>
#include <QTreeWidget>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell {
class MainWindow;
}

namespace maintenance {

class UtilitiesPage;

// A folder list: the folders from the root down to the current one, then the current
// folder's subfolders. Activating an entry (double-click or Enter) makes it current.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Shows `folder`; emits pathChanged when that changes the current folder.
    void setPath(const QString& folder);

signals:
    void pathChanged(const QString& path);

private:
    void fill();
    QString path_;
};

// The window that chooses a default folder of the file dialogs. It leaves the main window
// usable and is deleted when it closes.
class frmSelectPath : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectPath(shell::MainWindow& main);

    // The Configuration column the folder goes to: "rom_path" or "image_path".
    QString PathType;

    // Stores txtPath in the column named by PathType.
    void Save_Default_Path();

    QComboBox* drvPath = nullptr;
    FolderList* dirPath = nullptr;
    QLineEdit* txtPath = nullptr;
    std::array<QPushButton*, 2> cmdAction{}; // OK, Cancel

private:
    void drvPath_Change();
    void cmdOK_Click();

    shell::MainWindow& main_;
};

// The "Set" buttons of the Utilities tab: 0 the ROM folder, 1 the image folder. An open
// chooser is turned to the other kind of folder and brought to the front.
void cmdPath_Click(shell::MainWindow& main, int index);
// Called by the Utilities page once its buttons exist.
void connectDefaultPathButtons(shell::MainWindow& main, UtilitiesPage& page);

} // namespace maintenance
