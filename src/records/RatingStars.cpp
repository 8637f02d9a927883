/*
 * Provides a star-rating control made of five flat tool buttons that take no focus, so the
 * keyboard reaches the widget as a whole. Every change, whether from a click, a key or a caller,
 * goes through setValue. setValue clamps to 0..5 and drops a repeat of the current value before
 * redrawing and emitting valueChanged, so the signal fires once per real change. showValue keeps
 * the star glyphs, tooltip and accessible name in step with value_.
 */
#include "records/RatingStars.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace records {

RatingStars::RatingStars(QWidget* parent) : QWidget(parent) {
    // One stop for the keyboard: the control, not each star.
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("cmdStar(%1)").arg(i));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        // Each lambda captures its own index, so one handler can serve all five buttons.
        connect(b, &QToolButton::clicked, this, [this, i] { starClicked(i); });
        row->addWidget(b);
        stars_[i] = b;
    }
    // The stretch keeps the stars packed at the left when the widget is wider than they are.
    row->addStretch(1);
    // The first draw with value_ 0 shows five hollow stars and "No rating".
    showValue();
}

void RatingStars::setValue(int stars) {
    stars = std::clamp(stars, 0, 5);
    if (stars == value_) return;
    value_ = stars;
    showValue();
    emit valueChanged(value_);
}

void RatingStars::starClicked(int index) {
    // With value 3, a click on the third star (index 2) gives 3 == value_, so the rating drops to
    // 0. A click on index 4 gives 5.
    setValue(index + 1 == value_ ? 0 : index + 1);
}

void RatingStars::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The steps rely on setValue's clamp. Right at 5 asks for 6, which clamps to 5, equals the
    // value, and emits nothing.
    if (key == Qt::Key_Right || key == Qt::Key_Plus || key == Qt::Key_Up)
        setValue(value_ + 1);
    else if (key == Qt::Key_Left || key == Qt::Key_Minus || key == Qt::Key_Down)
        setValue(value_ - 1);
    else if (key >= Qt::Key_0 && key <= Qt::Key_5)
        setValue(key - Qt::Key_0);
    else
        return QWidget::keyPressEvent(event);
    // Only the keys handled above are accepted. Other keys were handed to the base class, so they
    // can still reach the parent.
    event->accept();
}

void RatingStars::showValue() {
    for (int i = 0; i < 5; ++i)
        stars_[i]->setText(i < value_ ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    const QString text =
        value_ == 0 ? QStringLiteral("No rating") : QStringLiteral("%1 of 5 stars").arg(value_);
    setToolTip(text);
    setAccessibleName(QStringLiteral("Rating: ") + text);
}

} // namespace records
