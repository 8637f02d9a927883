#pragma once

#include <QWidget>
#include <array>

class QToolButton;

namespace records {

// A rating of 0 to 5 stars: a click on a star gives that many, a click on the last lit star
// takes the rating back to none. From the keyboard, Left and Right (or - and +) step it and the
// digits 0 to 5 set it.
class RatingStars : public QWidget {
    Q_OBJECT
public:
    explicit RatingStars(QWidget* parent = nullptr);

    int value() const { return value_; }
    // Out of range values are brought into 0..5.
    void setValue(int stars);

    // The five star buttons, from the first.
    QToolButton* star(int index) const { return stars_[index]; }

signals:
    void valueChanged(int stars);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void starClicked(int index);
    void showValue();

    std::array<QToolButton*, 5> stars_{};
    int value_ = 0;
};

} // namespace records
