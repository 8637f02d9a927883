#pragma once

#include "ui/Prompts.h"

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

// Answers dialogs for the user and remembers every one that was shown.
// A box, input box or file dialog with no queued answer fails the test.
class ScriptedPrompts : public ui::Prompts {
public:
    struct Shown {
        QString kind;  // "message", "input", "file", "folder", "modal"
        QString text;  // message text, input prompt, file filter, folder chooser's title, or
                       // window object name
        QString title; // title as given ("" = the program's title); initial folder for files
                       // and folders
        ui::Buttons buttons = ui::Buttons::Ok;
        ui::Icon icon = ui::Icon::None;
    };

    ~ScriptedPrompts() override;

    // Queue answers, used in order.
    void answer(ui::Answer a) { answers_.push_back(a); }
    void ok(int times = 1) {
        for (int i = 0; i < times; ++i)
            answer(ui::Answer::Ok);
    }
    void yes() { answer(ui::Answer::Yes); }
    void no() { answer(ui::Answer::No); }
    // Answers to a Save / Discard / Cancel box.
    void save() { answer(ui::Answer::Save); }
    void discard() { answer(ui::Answer::Discard); }
    void cancel() { answer(ui::Answer::Cancel); }
    void input(const QString& text) { inputs_.push_back(text); }
    void file(const QString& path) { files_.push_back(path); }
    // The folder chooser's answer; an empty text is a cancel.
    void folder(const QString& path) { folders_.push_back(path); }
    // Drives a modal window while it is open; the window is closed afterwards if the
    // function left it open. The function's result is the window's result.
    void modal(std::function<void(QDialog&)> drive) { modals_.push_back(std::move(drive)); }
    // Acts once while the message box with this text is up, before it is answered: what
    // someone else does while the program waits for the user.
    void whileShown(const QString& text, std::function<void()> act) {
        whileShown_.emplace_back(text, std::move(act));
    }

    ui::Answer message(const QString& text, const QString& title, ui::Buttons buttons,
                       ui::Icon icon) override;
    QString inputBox(const QString& prompt, const QString& title) override;
    QString openFile(const QString& filter, const QString& initialFolder,
                     const QString& fileName) override;
    int runModal(QDialog& dialog) override;
    QString chooseFolder(const QString& title, const QString& initialFolder) override;

    std::vector<Shown> shown;
    // Messages only, in order.
    std::vector<Shown> messages() const;
    // The texts of the message boxes shown, in order.
    QStringList messageTexts() const;
    const Shown& last() const { return shown.back(); }
    void clear() { shown.clear(); }
    // Fails the test when queued answers were never used.
    void expectAllUsed() const;

private:
    std::deque<ui::Answer> answers_;
    std::deque<QString> inputs_;
    std::deque<QString> files_;
    std::deque<QString> folders_;
    std::deque<std::function<void(QDialog&)>> modals_;
    std::vector<std::pair<QString, std::function<void()>>> whileShown_;
};

} // namespace testing_support
