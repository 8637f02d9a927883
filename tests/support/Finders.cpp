/*
 * Typed lookups of named child widgets for interface tests, built on find, which records a failure
 * when the name is absent. There is also a click that goes through the button itself, and a
 * summary of which widgets in a numbered array are enabled.
 */
#include "support/Finders.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace testing_support {

QAbstractButton* button(QWidget* root, const QString& name) {
    return find<QAbstractButton>(root, name);
}
QLineEdit* lineEdit(QWidget* root, const QString& name) {
    return find<QLineEdit>(root, name);
}
QComboBox* combo(QWidget* root, const QString& name) {
    return find<QComboBox>(root, name);
}
QTreeWidget* list(QWidget* root, const QString& name) {
    return find<QTreeWidget>(root, name);
}

void click(QWidget* root, const QString& name) {
    // find has already recorded a failure for a missing button, so nothing is clicked.
    if (QAbstractButton* b = button(root, name)) {
        EXPECT_TRUE(b->isEnabled()) << name.toStdString() << " is disabled";
        b->click();
    }
}

QString enabledPattern(QWidget* root, const QString& arrayName, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        QWidget* w = root->findChild<QWidget*>(QStringLiteral("%1(%2)").arg(arrayName).arg(i));
        // A missing widget counts as disabled, '0'. For example, count 3 with only name(1)
        // disabled gives "101".
        out += (w && w->isEnabled()) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return out;
}

} // namespace testing_support
