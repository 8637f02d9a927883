/*
 * Checks that reviews::fitRect scales a picture, keeping its shape, to the largest rectangle
 * inside the box and centres it along the spare axis.
 */
#include "reviews/FitPicture.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    QSizeF picture, box;
    double x, y, w, h;
};

// Figures in the destination box's own units: the cover viewer's area is 5175 by 7455.
TEST(FitRect, PlacesThePictureAsLargeAsFitsAndCentred) {
    // For 200 by 100 in 5175 by 7455 the scale is the smaller of 5175/200 = 25.875 and 7455/100 =
    // 74.55, so the height is 2587.5 and y = (7455 - 2587.5) / 2 = 2433.75.
    const FitCase cases[] = {
        {"twice as wide as high", {200, 100}, {5175, 7455}, 0, 2433.75, 5175, 2587.5},
        {"100 by 400", {100, 400}, {5175, 7455}, 1655.625, 0, 1863.75, 7455},
        {"the box's own ratio", {345, 497}, {5175, 7455}, 0, 0, 5175, 7455},
        {"small picture is enlarged", {10, 20}, {100, 100}, 25, 0, 50, 100},
        {"large picture is reduced", {4000, 1000}, {100, 100}, 0, 37.5, 100, 25},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF r = reviews::fitRect(c.picture, c.box);
        EXPECT_FLOAT_EQ(float(r.x()), float(c.x));
        EXPECT_FLOAT_EQ(float(r.y()), float(c.y));
        EXPECT_FLOAT_EQ(float(r.width()), float(c.w));
        EXPECT_FLOAT_EQ(float(r.height()), float(c.h));
    }
}

} // namespace
