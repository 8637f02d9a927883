#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace app {
class frmMain;
}

namespace media {

// Tab "Notes/Pokes": the game's Multiface pokes with their editor, its notes, and the
// Documentation button.
class NotesPokesPage : public QWidget {
    Q_OBJECT
public:
    explicit NotesPokesPage(app::frmMain& main);

    // Refills the poke list with the pokes of the game with this ID.
    void Load_Pokes(const QString& gameId);

    QTreeWidget* lvwPokes = nullptr;
    QLineEdit* txtPoke = nullptr;
    QLineEdit* txtPokeDescription = nullptr;
    std::array<QPushButton*, 2> cmdPoke{}; // Add, Delete
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdDocs = nullptr;

    int iSelected_Poke = 0;

private:
    app::frmMain& main_;
};

} // namespace media
