#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace app {
class frmMain;
}

namespace media {

// Tab "Pictures": the frame "Images" with the shown game's picture titles, the picture
// itself fitted to its area, and Delete, Add and Edit.
class PicturesPage : public QWidget {
    Q_OBJECT
public:
    explicit PicturesPage(app::frmMain& main);

    // Refills cboPics with the titles of the selected game's pictures.
    void Load_Pic_Titles();

    QGroupBox* fraPics = nullptr;
    QComboBox* cboPics = nullptr;
    QWidget* picDestination = nullptr;
    std::array<QPushButton*, 3> cmdPics{}; // Delete, Add, Edit

private:
    app::frmMain& main_;
};

} // namespace media
