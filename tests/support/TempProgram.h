#pragma once

#include "db/Database.h"
#include "db/Layout.h"
#include "support/ScriptedPrompts.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace app {
class frmMain;
}

namespace testing_support {

// A fresh temporary folder that is the program's data folder, program folder and the user's
// home, with a new catalogue of the given layout version (0 = no file). The program reads and
// writes there while the object lives.
class TempProgram {
public:
    explicit TempProgram(int version = db::kCurrentLayoutVersion);
    ~TempProgram();

    QString folder() const { return dir_.path(); }
    QString databasePath() const;
    QString file(const QString& name) const; // a path inside the folder

    // A connection of the test's own, for arranging rows before the window opens and for
    // checking rows afterwards. Opened on first use.
    db::Database& db();
    void closeDb();

private:
    QTemporaryDir dir_;
    QByteArray home_;
    QByteArray config_;
    std::unique_ptr<db::Database> db_;
};

// One game row for arranging a catalogue. Names are looked up or created.
struct GameRow {
    QString title;
    QString publisher = QStringLiteral("Ocean");
    QString author = QStringLiteral("Jon Ritman");
    QString year = QStringLiteral("1985");
    QString type = QStringLiteral("Arcade");
    QString language = QStringLiteral("English");
    QString price;
    QString joystickCode = QStringLiteral("0000000");
    qint64 crashIssue = 100, suIssue = 135, ysincIssue = 94, yspecIssue = 26;
};

// Inserts the game (creating its lookup rows as needed) and returns its ID.
qint64 insertGame(db::Database& db, const GameRow& row);

// Reads one value: the first column of the first row, or a null value.
db::Value scalar(db::Database& db, const QString& sql, const QVariantList& params = {});

// A test with a program folder, scripted prompts and, once started, the main window.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // Creates the main window and runs its start-up. The test's own connection is closed
    // first so the window works on the file alone.
    app::frmMain& startMain();
    app::frmMain& main() { return *main_; }

    TempProgram program;
    ScriptedPrompts prompts;
    std::unique_ptr<app::frmMain> main_;
};

} // namespace testing_support
