#pragma once

#include "ScanFiles.h"

#include "app/frmMain.h"
#include "maintenance/UtilitiesPage.h"
#include "scan/frmScan.h"
#include "support/TempProgram.h"

#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace scan_test {

// A main window, a collection folder of the test's own, and the scan window opened on it
// through the Utilities tab.
class ScanTest : public testing_support::MainWindowTest {
protected:
    ~ScanTest() override;
    void TearDown() override { prompts.expectAllUsed(); }

    QString at(const QString& relative) const {
        return collection.path() + QLatin1Char('/') + relative;
    }
    // Game files are small whole tapes and snapshots; screens are whole (black) Spectrum
    // screens, as the main window shows them once the scan has reloaded it; anything else is
    // empty.
    void make(const QString& relative) {
        const bool screen = relative.endsWith(QLatin1String(".scr"), Qt::CaseInsensitive);
        makeFile(at(relative), screen ? QByteArray(6912, '\0') : gameFileContents(relative));
    }

    // Scan on the Utilities tab, the folder chooser answered with `folder`.
    scan::frmScan* open(const QString& folder);
    // Start, and Yes to its question.
    void start(scan::frmScan* w);

    // The rows the scan writes, read with the test's own connection.
    // Games: "title|year|publisher|SNA|Z80|TAP|TZX" with paths below the collection folder.
    QStringList games();
    // Pictures: "game title|path below the collection|picture title".
    QStringList pictures();
    // Pokes: "game title|poke|description".
    QStringList pokes();
    // Everything of the catalogue a scan may change, to compare before and after.
    QStringList snapshot();

    static QStringList counters(scan::frmScan* w);
    // Calls `react` with each line as it reaches the log list, while the scan runs.
    static void onLogLine(scan::frmScan* w, std::function<void(const QString&)> react);

    QTemporaryDir collection;
};

} // namespace scan_test
