#include "support/ScriptedPrompts.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

// An answer a test queued and no box took means the program did not ask what the test
// expected: a failure of that test.
ScriptedPrompts::~ScriptedPrompts() {
    // Runs when the object is destroyed, so answers left over fail the test that queued them.
    expectAllUsed();
}

ui::Answer ScriptedPrompts::message(const QString& text, const QString& title, ui::Buttons buttons,
                                    ui::Icon icon) {
    // Recorded before anything else, so an unexpected box still appears in shown.
    shown.push_back({QStringLiteral("message"), text, title, buttons, icon});
    // Only the first action for this exact text runs. It is moved out and erased before it is
    // called, and the loop breaks at once. This way an action that queues further actions cannot
    // invalidate the iterator or run itself twice.
    for (auto it = whileShown_.begin(); it != whileShown_.end(); ++it) {
        if (it->first != text) continue;
        auto act = std::move(it->second);
        whileShown_.erase(it);
        act();
        break;
    }
    if (answers_.empty()) {
        ADD_FAILURE() << "Unexpected message box: [" << title.toStdString() << "] "
                      << text.toStdString();
        // With nothing queued, the reply is the button that declines or only acknowledges: No,
        // Cancel or Ok.
        switch (buttons) {
        case ui::Buttons::YesNo:
            return ui::Answer::No;
        case ui::Buttons::SaveDiscardCancel:
            return ui::Answer::Cancel;
        default:
            return ui::Answer::Ok;
        }
    }
    ui::Answer a = answers_.front();
    answers_.pop_front();
    // The answer is checked against the box's buttons. For example, Yes queued for an Ok box
    // records a failure, but Yes is still returned.
    const bool fits = [&] {
        switch (buttons) {
        case ui::Buttons::Ok:
            return a == ui::Answer::Ok;
        case ui::Buttons::YesNo:
            return a == ui::Answer::Yes || a == ui::Answer::No;
        case ui::Buttons::SaveDiscardCancel:
            return a == ui::Answer::Save || a == ui::Answer::Discard || a == ui::Answer::Cancel;
        }
        // Reached only for a Buttons value outside the three cases.
        return false;
    }();
    if (!fits)
        ADD_FAILURE() << "Answered with a button the box does not have: " << text.toStdString();
    return a;
}

QString ScriptedPrompts::inputBox(const QString& prompt, const QString& title) {
    shown.push_back({QStringLiteral("input"), prompt, title});
    if (inputs_.empty()) {
        ADD_FAILURE() << "Unexpected input box: " << prompt.toStdString();
        return {};
    }
    QString t = inputs_.front();
    inputs_.pop_front();
    return t;
}

QString ScriptedPrompts::openFile(const QString& filter, const QString& initialFolder,
                                  const QString& fileName) {
    // The dialog is recorded by its filter and folder; fileName is neither recorded nor used.
    shown.push_back({QStringLiteral("file"), filter, initialFolder});
    if (files_.empty()) {
        ADD_FAILURE() << "Unexpected file dialog: " << filter.toStdString();
        return {};
    }
    QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedPrompts::chooseFolder(const QString& title, const QString& initialFolder) {
    shown.push_back({QStringLiteral("folder"), title, initialFolder});
    if (folders_.empty()) {
        ADD_FAILURE() << "Unexpected folder chooser: " << title.toStdString();
        return {};
    }
    QString f = folders_.front();
    folders_.pop_front();
    return f;
}

int ScriptedPrompts::runModal(QDialog& dialog) {
    shown.push_back({QStringLiteral("modal"), dialog.objectName(), dialog.windowTitle()});
    if (modals_.empty()) {
        ADD_FAILURE() << "Unexpected modal window: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    auto drive = std::move(modals_.front());
    modals_.pop_front();
    // The dialog is made non-modal and shown instead of executed, so the driver runs without a
    // blocking event loop. A driver that leaves it open has it rejected, so the result becomes
    // Rejected.
    dialog.setModal(false);
    dialog.show();
    drive(dialog);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

// Keeps only the entries of kind "message", in the order they were shown.
std::vector<ScriptedPrompts::Shown> ScriptedPrompts::messages() const {
    std::vector<Shown> out;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message")) out.push_back(s);
    return out;
}

QStringList ScriptedPrompts::messageTexts() const {
    QStringList out;
    for (const Shown& s : messages())
        out << s.text;
    return out;
}

void ScriptedPrompts::expectAllUsed() const {
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " box answers left unused";
    EXPECT_TRUE(inputs_.empty()) << inputs_.size() << " input answers left unused";
    EXPECT_TRUE(files_.empty()) << files_.size() << " file answers left unused";
    EXPECT_TRUE(folders_.empty()) << folders_.size() << " folder answers left unused";
    EXPECT_TRUE(modals_.empty()) << modals_.size() << " modal drivers left unused";
    EXPECT_TRUE(whileShown_.empty()) << whileShown_.size() << " box actions left unused";
}

} // namespace testing_support
