/*
 * Builds the Controls tab, a keys text box above seven joystick check boxes, and converts between
 * those boxes and a seven-character code of '1' and '0'. Load_Joysticks reads the selected game's
 * JoystickCode from the Game table and hands it to showJoysticks. SaveJoysticks builds the code
 * from the boxes. Character i of the code always belongs to captions[i], so a code that is saved
 * and then shown again sets the same boxes.
 */
#include "records/ControlsPage.h"

#include "db/Database.h"
#include "shell/General.h"
#include "shell/MainWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace records {

ControlsPage::ControlsPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pageControls"));
    txtKeys = new QPlainTextEdit(this);
    txtKeys->setObjectName(QStringLiteral("txtKeys"));

    static const char* const captions[] = {
        "AMX Mouse", "Cursor",     "Interface 1",          "Interface 2",
        "Kempston",  "DK'Tronics", "No Joystick Available"};
    auto* joysticks = new QGridLayout;
    // Each box i goes to row i%3 and column i/3. For example, Kempston (i=4) lands at row 1,
    // column 1.
    for (int i = 0; i < 7; ++i) {
        chkJoystick[i] = new QCheckBox(QLatin1String(captions[i]), this);
        chkJoystick[i]->setObjectName(QStringLiteral("chkJoystick(%1)").arg(i));
        // Three columns: 0-2, 3-5, and "No Joystick Available" alone.
        joysticks->addWidget(chkJoystick[i], i < 6 ? i % 3 : 0, i / 3);
    }
    // The empty fourth column takes any spare width, so the three columns of boxes stay packed to
    // the left.
    joysticks->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Keys:"), this));
    layout->addWidget(txtKeys, 1);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Joysticks:"), this));
    layout->addLayout(joysticks);
}

void ControlsPage::Load_Joysticks() {
    const qint64 id = main_.selectedGameId();
    // An id of 0 means no game is selected, and the boxes keep whatever they show.
    if (id == 0) return;
    db::Recordset rs = general::connection().openRecordset(
        QStringLiteral("SELECT JoystickCode FROM Game WHERE ID=?;"), {id});
    // When no Game row has this ID, the boxes are left unchanged.
    if (rs.eof()) return;
    showJoysticks(rs.field(QStringLiteral("JoystickCode")).toString());
}

void ControlsPage::showJoysticks(const QString& code) {
    // Lenient: a short or null code leaves the missing flags clear.
    for (int i = 0; i < 7; ++i)
        chkJoystick[i]->setChecked(i < code.size() && code[i] == QLatin1Char('1'));
}

QString ControlsPage::SaveJoysticks() const {
    QString code;
    // Boxes are read in array order, the same order showJoysticks reads the code in.
    for (const QCheckBox* box : chkJoystick)
        code += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return code;
}

} // namespace records
