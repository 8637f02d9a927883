#pragma once

#include "support/TempProgram.h"

#include <QColor>
#include <QString>

// A main window on a catalogue with one game, "Dizzy", shown at start-up.
class MediaTest : public testing_support::MainWindowTest {
protected:
    app::frmMain& startWithGame();

    // Real image files in the program folder. GIF is written byte by byte: the toolkit
    // reads GIF but cannot write it.
    QString writeImage(const QString& name, int width, int height, QColor colour);
    QString writeGif(const QString& name);

    qint64 gameId = 0;
};
