#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace shell {
class MainWindow;
}

namespace media {

// A borderless surface that paints one picture as large as fits, undistorted and centred.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr) : QWidget(parent) {}
    void setPicture(const QPixmap& picture);
    void clearPicture();
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

// Tab "Pictures": the frame "Images" with the shown game's picture titles, the picture
// itself fitted to its area, and Delete, Add and Edit.
class PicturesPage : public QWidget {
    Q_OBJECT
public:
    explicit PicturesPage(shell::MainWindow& main);

    // Refills cboPics with the titles of the selected game's pictures and shows the first.
    void Load_Pic_Titles();
    // Shows the picture whose title cboPics holds; offers to delete a reference that fails.
    bool Show_Picture();
    // Deletes the rows of the picture whose title cboPics holds.
    bool Delete_Pic();

    // When `path` reads as a picture: asks for a title until one is given, stores `path` as a
    // new picture of the game and shows it. Used by Add and by files dropped on the window.
    bool addPicture(qint64 gameId, const QString& path);

    QGroupBox* fraPics = nullptr;
    QComboBox* cboPics = nullptr;
    PictureBox* picDestination = nullptr;
    std::array<QPushButton*, 3> cmdPics{}; // Delete, Add, Edit
    // The image last loaded (kept off screen; picDestination paints it fitted).
    QPixmap picSource;
    // The path of the picture last shown: Edit's file dialog starts there.
    QString picPath;

private:
    void cboPics_Click();
    void cmdPics_Click(int index);
    void deleteClicked();
    void addClicked();
    void editClicked();
    QString askTitle();
    // Loads an image file into picSource and paints it; the reason when it cannot be read.
    bool loadPicture(const QString& path, QString* error = nullptr);
    void showImage(const QImage& image);
    // The picture at `path`; a null image, after a box with `title` that says why, when it
    // cannot be shown.
    QImage checkedPicture(const QString& path, const QString& title);
    // A game left without pictures no longer refers to any, and its picture area goes.
    void afterLastPicture(qint64 gameId);
    void reportError(const QString& text, const QString& title);

    shell::MainWindow& main_;
};

} // namespace media
