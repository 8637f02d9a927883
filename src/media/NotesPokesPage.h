#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace shell {
class MainWindow;
}

namespace media {

// Tab "Notes/Pokes": the game's Multiface pokes with their editor, its notes, and the
// Documentation button.
class NotesPokesPage : public QWidget {
    Q_OBJECT
public:
    explicit NotesPokesPage(shell::MainWindow& main);

    // Refills the poke list with the pokes of the game with this ID.
    void Load_Pokes(const QString& gameId);
    // Lists a poke and, when `save` is set, stores it. False when storing failed.
    bool Add_Poke(const QString& poke, const QString& description, qint64 pokeId, bool save);
    // Deletes every row with these three values and list item iSelected_Poke.
    bool Delete_Poke(qint64 pokeId, const QString& poke, const QString& description);

    QTreeWidget* lvwPokes = nullptr;
    QLineEdit* txtPoke = nullptr;
    QLineEdit* txtPokeDescription = nullptr;
    std::array<QPushButton*, 2> cmdPoke{}; // Add, Delete
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdDocs = nullptr;

    // 1-based index of the poke last clicked; 0 before the first click.
    int iSelected_Poke = 0;

private:
    void lvwPokes_ItemClick();
    void cmdPoke_Click(int index);

    shell::MainWindow& main_;
};

} // namespace media
