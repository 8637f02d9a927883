/*
 * Helpers for tests of how the interface looks under a dark theme: a dark palette, a guard that
 * puts a palette on the application for its lifetime and then restores the one before, the mean
 * colour of an icon, and the lightness difference between two colours.
 */
#pragma once

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>

namespace testing_support {

// A dark palette as a desktop with a dark theme gives the Fusion style.
inline QPalette darkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(25, 25, 25), blue(42, 130, 218);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Link, blue);
    p.setColor(QPalette::Highlight, blue);
    p.setColor(QPalette::HighlightedText, Qt::black);
    // Only the disabled text roles are greyed, so tests can tell disabled text from the white of
    // enabled text.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    return p;
}

// The application's palette while it lives.
class ApplicationPalette {
public:
    // The current palette is saved before the new one is installed. Guards that nest must end in
    // reverse order, since each restores whatever was in place when it was made.
    explicit ApplicationPalette(const QPalette& palette) : before_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ApplicationPalette() { QApplication::setPalette(before_); }

private:
    QPalette before_;
};

// The mean colour of the pixels an icon covers.
inline QColor inkOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    // The icon is rendered at 16 by 16 in the given mode, so a disabled icon is measured as it is
    // drawn.
    const QImage image = icon.pixmap(QSize(16, 16), mode).toImage();
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels with alpha under 200 count as background and are skipped, so faint edges do
            // not pull the mean toward transparent black.
            if (c.alpha() < 200) continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    // An icon with no opaque pixel gives an invalid QColor.
    return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

// Lightness apart, 0 to 255: text wants at least about 100.
inline int contrast(const QColor& a, const QColor& b) {
    // For example, white (lightness 255) on the dark window colour (lightness 53) gives 202.
    return std::abs(a.lightness() - b.lightness());
}

} // namespace testing_support
