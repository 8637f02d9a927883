#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace gamelist {

// What the game list's place shows while the catalogue holds no game: where to start, and the
// two ways in (the main window connects them to the Utilities tab's Convert and Scan).
class EmptyCatalogue : public QFrame {
    Q_OBJECT
public:
    explicit EmptyCatalogue(QWidget* parent = nullptr);

    QLabel* lblEmpty = nullptr;
    QPushButton* cmdImportSgd = nullptr; // "Import an SGD file…"
    QPushButton* cmdAddFolder = nullptr; // "Add a folder of games…"
};

} // namespace gamelist
