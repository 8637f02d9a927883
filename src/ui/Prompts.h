#pragma once

#include <QString>

class QDialog;

namespace ui {

enum class Buttons { Ok, YesNo, SaveDiscardCancel };
enum class Icon { None, Critical, Information, Question, Exclamation };
enum class Answer { Ok, Yes, No, Save, Discard, Cancel };

// The one door to message boxes, the input box, the file dialog and modal windows.
// Windows ask it instead of calling the toolkit's dialogs, so tests can answer for the user.
// A box answers with one of its buttons: Ok; Yes or No; Save, Discard or Cancel (Escape).
class Prompts {
public:
    virtual ~Prompts() = default;

    // An empty title shows the program's title, "Tapevault". "\n" breaks a line.
    virtual Answer message(const QString& text, const QString& title = {},
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
    // The typed text; empty when cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title = {}) = 0;
    // `filter` is "Description|pattern[;pattern]" pairs joined by "|".
    // Returns the chosen path, empty when cancelled.
    virtual QString openFile(const QString& filter, const QString& initialFolder = {},
                             const QString& fileName = {}) = 0;
    // Shows a window modally and returns its result.
    virtual int runModal(QDialog& dialog) = 0;
    // A folder chooser starting in `initialFolder`; the chosen folder, empty when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& initialFolder = {}) = 0;
};

// The program's title, used for boxes without a title of their own.
inline const QString kProgramTitle = QStringLiteral("Tapevault");

// "Desc|*.a;*.b|Desc2|*.c" -> "Desc (*.a *.b);;Desc2 (*.c)" as the toolkit's dialog wants it.
QString toQtFilter(const QString& filter);

} // namespace ui
