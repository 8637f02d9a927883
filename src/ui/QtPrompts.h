/*
 * Declares the toolkit-backed Prompts, which keep one parent widget for every dialog they show.
 * setParent changes that widget for later calls. The pointer is only borrowed, never owned or
 * deleted here.
 */
#pragma once

#include "ui/Prompts.h"

class QWidget;

namespace ui {

// The real dialogs, shown over `parent`.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString inputBox(const QString& prompt, const QString& title) override;
    QString openFile(const QString& filter, const QString& initialFolder,
                     const QString& fileName) override;
    int runModal(QDialog& dialog) override;
    QString chooseFolder(const QString& title, const QString& initialFolder) override;

private:
    QWidget* parent_;
};

} // namespace ui
