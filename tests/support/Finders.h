#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace testing_support {

// The child of `root` with this object name (e.g. "cmdAction(0)"); fails the test if absent.
template <typename T> T* find(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (!w) ADD_FAILURE() << "No widget named " << name.toStdString();
    return w;
}

QAbstractButton* button(QWidget* root, const QString& name);
QLineEdit* lineEdit(QWidget* root, const QString& name);
QComboBox* combo(QWidget* root, const QString& name);
QTreeWidget* list(QWidget* root, const QString& name);

// Clicks a button through the toolkit, as the user would.
void click(QWidget* root, const QString& name);

// "11111"-style pattern of the enabled state of five or three buttons name(0)..name(n-1).
QString enabledPattern(QWidget* root, const QString& arrayName, int count);

} // namespace testing_support
