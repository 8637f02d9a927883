/*
 * Shows, adds, edits and deletes the pictures of the selected game. Their rows in the Pictures
 * table are keyed by PicID, which equals the game's ID, and are told apart by Title. PictureBox
 * keeps one pixmap and paints it through reviews::Fit_Picture at the widget's size. PicturesPage
 * fills cboPics with titles, reads the chosen title's path and loads the file with
 * spectrum::readUserImage. Add and Edit read the file before asking for a title and writing, so an
 * unreadable file is never stored. Deleting the last picture, from the button or from the
 * failed-load prompt, clears Game.PicID and hides the picture area.
 */
#include "media/PicturesPage.h"

#include "db/Database.h"
#include "media/Drops.h"
#include "reviews/FitPicture.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "spectrum/ImageTypes.h"
#include "spectrum/UserFile.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace media {

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureBox::clearPicture() {
    picture_ = QPixmap();
    update();
}

// A null pixmap paints nothing, so clearPicture leaves the area blank.
void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    reviews::Fit_Picture(picture_, painter, QSizeF(size()));
}

PicturesPage::PicturesPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pagePictures"));
    fraPics = new QGroupBox(QStringLiteral("Images"), this);
    fraPics->setObjectName(QStringLiteral("fraPics"));
    fraPics->setFixedSize(441, 377);

    cboPics = new QComboBox(fraPics);
    cboPics->setObjectName(QStringLiteral("cboPics"));
    cboPics->setEditable(false);
    picDestination = new PictureBox(fraPics);
    picDestination->setObjectName(QStringLiteral("picDestination"));
    picDestination->setFixedSize(257, 289);

    // The array order gives Delete index 0, Add 1 and Edit 2, the indices cmdPics_Click switches
    // on.
    static const char* const captions[] = {"Delete", "Add", "Edit"};
    static const char* const tips[] = {"Delete the selected image path.", "Add a new image path.",
                                       "Edit the selected image path."};
    for (int i = 0; i < 3; ++i) {
        cmdPics[i] = new QPushButton(QLatin1String(captions[i]), fraPics);
        cmdPics[i]->setObjectName(QStringLiteral("cmdPics(%1)").arg(i));
        cmdPics[i]->setToolTip(QLatin1String(tips[i]));
        connect(cmdPics[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdPics_Click(i); }));
    }
    // activated is emitted only for a user's choice, not for setCurrentIndex, so Load_Pic_Titles
    // shows its first picture by calling cboPics_Click itself.
    connect(cboPics, &QComboBox::activated, this, main_.guarded([this] { cboPics_Click(); }));

    auto* frame = new QVBoxLayout(fraPics);
    frame->addWidget(cboPics);
    frame->addWidget(picDestination, 1, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The buttons are laid out in reverse index order, so they read Edit, Add, Delete from left to
    // right.
    for (int i : {2, 1, 0})
        buttons->addWidget(cmdPics[i]);
    frame->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(fraPics, 0, Qt::AlignTop);
    layout->addStretch(1);

    // File drags over this page's widgets go to the main window, which decides what a dropped
    // picture becomes.
    routeDropsToWindow(main, this);
}

void PicturesPage::reportError(const QString& text, const QString& title) {
    main_.prompts().message(text, title, ui::Buttons::Ok, ui::Icon::Critical);
}

// The shown picture is cleared first. With no selected game the method returns before clearing
// cboPics, so its old titles remain; deleteClicked and editClicked reject these because the game
// ID is 0.
void PicturesPage::Load_Pic_Titles() {
    picDestination->clearPicture();
    const qint64 gameId = main_.selectedGameId();
    if (gameId == 0) return;
    cboPics->clear();
    QStringList titles;
    try {
        // Titles are returned in rowid order, so the first picture added is the first one shown.
        db::Recordset rs = general::connection().openRecordset(
            QStringLiteral("SELECT * FROM Game INNER JOIN Pictures ON Game.PicID = Pictures.PicID "
                           "WHERE Game.PicID=? ORDER BY Pictures.rowid"),
            {gameId});
        for (; !rs.eof(); rs.moveNext())
            titles << rs.field(QStringLiteral("Title")).toString();
    } catch (const db::DbError& e) {
        reportError(QStringLiteral("There was an error whilst retrieving the pictures. ") +
                        e.description,
                    QStringLiteral("Pictures not loaded"));
        return;
    }
    if (titles.isEmpty()) return;
    {
        // Signals are blocked while the list is filled, and the first title is then shown by one
        // explicit call to cboPics_Click.
        QSignalBlocker quiet(cboPics);
        cboPics->addItems(titles);
        cboPics->setCurrentIndex(0);
    }
    cboPics_Click();
}

void PicturesPage::cboPics_Click() {
    // The picture buttons are updated only after a picture has actually been shown. An empty combo
    // does nothing.
    if (!cboPics->currentText().isEmpty() && Show_Picture())
        main_.Set_Picture_Buttons(QStringLiteral("111"));
}

bool PicturesPage::loadPicture(const QString& path, QString* error) {
    spectrum::UserFile::Status status = spectrum::UserFile::Status::Ok;
    const QImage image = spectrum::readUserImage(path, &status);
    if (image.isNull()) {
        if (error) *error = spectrum::describeFailure(path, status);
        return false;
    }
    showImage(image);
    return true;
}

void PicturesPage::showImage(const QImage& image) {
    // picSource keeps the unscaled pixmap. show() brings back an area that afterLastPicture hid.
    picSource = QPixmap::fromImage(image);
    picDestination->setPicture(picSource);
    picDestination->show();
}

QImage PicturesPage::checkedPicture(const QString& path, const QString& title) {
    spectrum::UserFile::Status status = spectrum::UserFile::Status::Ok;
    QImage image = spectrum::readUserImage(path, &status);
    if (image.isNull())
        reportError(QStringLiteral("There was an error loading the image. ") +
                        spectrum::describeFailure(path, status),
                    title);
    return image;
}

// A title with no matching row returns false without a prompt. A database error and an unreadable
// file both lead to the prompt offering to delete the reference.
bool PicturesPage::Show_Picture() {
    const QString title = cboPics->currentText();
    QString error;
    try {
        db::Recordset rs = general::connection().openRecordset(
            QStringLiteral("SELECT * FROM Pictures WHERE PicID=? AND Title=?;"),
            {main_.selectedGameId(), title});
        if (rs.eof()) return false;
        picPath = rs.field(QStringLiteral("Path")).toString();
        if (loadPicture(picPath, &error)) return true;
    } catch (const db::DbError& e) {
        error = e.description;
    }
    const ui::Answer answer = main_.prompts().message(
        QStringLiteral("There was an error loading the image. ") + error + QStringLiteral("\n\n") +
            QString(38, QLatin1Char(' ')) + QStringLiteral("Do you wish to delete this reference?"),
        QStringLiteral("Image: ") + title, ui::Buttons::YesNo, ui::Icon::None);
    if (answer == ui::Answer::Yes) {
        const qint64 gameId = main_.selectedGameId();
        // The game ID is read before deleting because afterLastPicture needs it after the reload.
        // Load_Pic_Titles then shows the next title, so if that file also fails, the prompt
        // appears again for it.
        Delete_Pic();
        Load_Pic_Titles();
        afterLastPicture(gameId);
    }
    return false;
}

bool PicturesPage::Delete_Pic() {
    try {
        // Every row of this game that has the current title is deleted, so pictures sharing a
        // title all go together.
        general::connection().execute(
            QStringLiteral("DELETE FROM Pictures WHERE PicID=? AND Title=?;"),
            {main_.selectedGameId(), cboPics->currentText()});
        return true;
    } catch (const db::DbError& e) {
        reportError(QStringLiteral("There was an error deleting the image. ") + e.description,
                    QStringLiteral("frmMain.Delete_Pic"));
        return false;
    }
}

void PicturesPage::afterLastPicture(qint64 gameId) {
    // Nothing happens while any title remains or when no game ID is given. The area is hidden even
    // if the update of Game fails.
    if (cboPics->count() > 0 || gameId == 0) return;
    try {
        // No pictures left: the game no longer counts as one with images.
        general::connection().execute(QStringLiteral("UPDATE Game SET PicID=NULL WHERE ID=?;"),
                                      {gameId});
    } catch (const db::DbError& e) {
        reportError(QStringLiteral("There was an error whilst updating the game's images. ") +
                        e.description,
                    QStringLiteral("Delete Image Error"));
    }
    picDestination->hide();
}

void PicturesPage::cmdPics_Click(int index) {
    switch (index) {
    case 0:
        deleteClicked();
        break;
    case 1:
        addClicked();
        break;
    case 2:
        editClicked();
        break;
    }
}

void PicturesPage::deleteClicked() {
    const qint64 gameId = main_.selectedGameId();
    // Titles left over from another game (none is selected now) are not this game's.
    if (cboPics->currentText().isEmpty() || gameId == 0) {
        reportError(QStringLiteral("A Picture must be selected before Pictures can be Deleted."),
                    QStringLiteral("Invalid Picture Delete"));
        return;
    }
    if (!Delete_Pic()) {
        main_.prompts().message(QStringLiteral("Image not deleted."), QStringLiteral("Not deleted"),
                                ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    main_.prompts().message(QStringLiteral("Image deleted."), QStringLiteral("Deleted"),
                            ui::Buttons::Ok, ui::Icon::Information);
    // The game ID captured at the start is passed on so that Game.PicID can be cleared when the
    // deleted picture was the last one.
    Load_Pic_Titles(); // shows the first of the remaining pictures
    afterLastPicture(gameId);
}

QString PicturesPage::askTitle() {
    // A blank title could never be chosen, shown or deleted again: ask until one is given.
    QString title;
    // A reply made only of spaces trims to empty and is asked for again.
    while (title.isEmpty())
        title = main_.prompts()
                    .inputBox(QStringLiteral("Please enter a description for this image:"),
                              QStringLiteral("Image Description"))
                    .trimmed();
    return title;
}

bool PicturesPage::addPicture(qint64 gameId, const QString& path) {
    const QString file = path.trimmed();
    // Only a file that shows as a picture is added: a path to anything else would only fail
    // each time the game is shown.
    const QImage image = checkedPicture(file, QStringLiteral("Invalid Picture Add"));
    // A file that cannot be read is reported under the title "Invalid Picture Add" before any
    // title is requested.
    if (image.isNull()) return false;
    const QString title = askTitle();
    try {
        db::Database& db = general::connection();
        // Both or neither: a game marked as having pictures must have one.
        db.transaction([&] {
            // Setting Game.PicID to the game's own ID ties the game to the rows inserted under
            // that same ID.
            db.execute(QStringLiteral("UPDATE Game SET PicID=? WHERE ID=?;"), {gameId, gameId});
            db.execute(QStringLiteral("INSERT INTO Pictures (PicID,Path,Title) VALUES (?,?,?);"),
                       {gameId, file, title});
        });
    } catch (const db::DbError& e) {
        reportError(QStringLiteral("There was an error whilst adding the image. ") + e.description,
                    QStringLiteral("Add Image Error"));
        return false;
    }
    Load_Pic_Titles();
    // The image already read at the start is shown without reading the file again.
    showImage(image);
    return true;
}

void PicturesPage::addClicked() {
    const qint64 gameId = main_.selectedGameId();
    if (gameId == 0) {
        reportError(QStringLiteral("A game must be selected before Pictures can be added."),
                    QStringLiteral("Invalid Picture Add"));
        return;
    }
    // The dialog opens in the default image path. A cancelled or blank choice ends the add.
    const QString file = main_.prompts().openFile(
        spectrum::imageFileFilter(), general::Get_Default_Image_Path(main_.prompts()), QString());
    if (file.trimmed().isEmpty()) return;
    addPicture(gameId, file);
}

void PicturesPage::editClicked() {
    const qint64 gameId = main_.selectedGameId();
    const QString oldTitle = cboPics->currentText();
    if (oldTitle.isEmpty() || gameId == 0) {
        reportError(QStringLiteral("A Picture must be selected before it can be edited."),
                    QStringLiteral("Invalid Picture Edit"));
        return;
    }
    // Edit's dialog starts at the path of the picture last shown.
    const QString file =
        main_.prompts().openFile(spectrum::imageFileFilter(), picPath, QString()).trimmed();
    if (file.isEmpty()) return;
    const QImage image = checkedPicture(file, QStringLiteral("Invalid Picture Edit"));
    if (image.isNull()) return;
    const QString title = askTitle();
    try {
        db::Database& db = general::connection();
        db.transaction([&] {
            // Only the rows with the old title are changed. The new title may equal the old one.
            db.execute(
                QStringLiteral("UPDATE Pictures SET Path=?,Title=? WHERE PicID=? AND Title=?;"),
                {file, title, gameId, oldTitle});
            // Game.PicID is written again so the game stays marked as having pictures.
            db.execute(QStringLiteral("UPDATE Game SET PicID = ? WHERE ID=?;"), {gameId, gameId});
        });
    } catch (const db::DbError& e) {
        reportError(QStringLiteral("There was an error whilst editing the image. ") + e.description,
                    QStringLiteral("Edit Image Error"));
        return;
    }
    Load_Pic_Titles();
    showImage(image);
}

} // namespace media
