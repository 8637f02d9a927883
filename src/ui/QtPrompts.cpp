/*
 * Implements the prompts with the toolkit's standard dialogs, each run modally over parent_. An
 * empty title falls back to kProgramTitle for the message, input and folder boxes, while the file
 * dialog always uses its fixed title. Filters in the program's pipe form pass through toQtFilter
 * before the file dialog sees them.
 */
#include "ui/QtPrompts.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace ui {

Answer QtPrompts::message(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(title.isEmpty() ? kProgramTitle : title);
    box.setText(text);
    // Exclamation maps to the toolkit's Warning icon; each other kind has a like-named icon.
    switch (icon) {
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Any result other than Yes answers No.
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    if (buttons == Buttons::SaveDiscardCancel) {
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Save:
            return Answer::Save;
        case QMessageBox::Discard:
            return Answer::Discard;
        // Cancel, and any other result exec returns, answers Cancel.
        default:
            return Answer::Cancel;
        }
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

QString QtPrompts::inputBox(const QString& prompt, const QString& title) {
    bool ok = false;
    QString text = QInputDialog::getText(parent_, title.isEmpty() ? kProgramTitle : title, prompt,
                                         QLineEdit::Normal, QString(), &ok);
    // getText reports a cancel through ok, not through the text, so both a cancel and a confirmed
    // empty entry return an empty string.
    return ok ? text : QString();
}

QString QtPrompts::openFile(const QString& filter, const QString& initialFolder,
                            const QString& fileName) {
    QString start = initialFolder;
    // With a name, the dialog starts on that file inside the folder; folder /data and name a.tap
    // give /data/a.tap.
    if (!fileName.isEmpty()) start = QDir(initialFolder).filePath(fileName);
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("Open"), start, toQtFilter(filter));
}

int QtPrompts::runModal(QDialog& dialog) {
    return dialog.exec();
}

QString QtPrompts::chooseFolder(const QString& title, const QString& initialFolder) {
    return QFileDialog::getExistingDirectory(parent_, title.isEmpty() ? kProgramTitle : title,
                                             initialFolder);
}

} // namespace ui
