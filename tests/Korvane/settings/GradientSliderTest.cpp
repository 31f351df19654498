/*
 * Checks a gradient slider's geometry, value limits, touch handling, colour stops and archive. The
 * fixture puts a fresh slider of fixed size on a shown window, so the expected coordinates can be
 * worked out by hand from a width of 200 and a height of 28. Some tests set properties and read
 * back the rectangles and points the slider derives from them. Others send mouse events through
 * drag() and count the signals and callbacks that result.
 */
#include "Korvane/settings/GradientSlider.h"
#include "platform/ui/SystemColor.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The solid fill makes two images of the same size compare equal, which the archive test needs to
// recognise a restored image.
QImage imageOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// A slider 200 x 28 points on a shown window, so touches reach it.
class GradientSliderTest : public ::testing::Test {
protected:
    // The slider is created with the window as its parent, so nothing here deletes it.
    GradientSliderTest()
    {
        window.show();
        slider = new GradientSlider(&window);
        slider->setFrame(QRectF(20, 100, 200, 28));
        slider->show();
    }

    // A finger from one x to another along the slider's middle, in steps.
    void drag(double fromX, double toX)
    {
        const int y = 14;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(fromX), y));
        // For a drag from 16 to 100 the moves land on 37, 58, 79 and 100, and the release repeats
        // 100. Positions are cut to whole points.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(slider, QPoint(int(fromX + (toX - fromX) * step / 4), y));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(toX), y));
    }

    Window window;
    GradientSlider* slider;
};

TEST_F(GradientSliderTest, TheValueIsHeldInItsRangeAndPlacesTheThumb)
{
    EXPECT_EQ(slider->minColor(), SystemColor::systemBlue());
    EXPECT_EQ(slider->maxColor(), SystemColor::systemOrange());
    // The thumb is 28 wide and stays inside the 2-point margins, so its centre runs from 2 + 14 =
    // 16 to 198 - 14 = 184. A value of 0.5 gives 100.
    const struct {
        double set;
        double stored;
        double thumbX;
    } cases[] = {{0, 0, 16}, {0.5, 0.5, 100}, {1, 1, 184}, {5, 1, 184}, {-2, 0, 16}};
    for (const auto& c : cases) {
        slider->setValue(c.set);
        EXPECT_DOUBLE_EQ(slider->value(), c.stored) << c.set;
        EXPECT_DOUBLE_EQ(slider->thumbCenter().x(), c.thumbX) << c.set;
        EXPECT_DOUBLE_EQ(slider->thumbCenter().y(), 14);
    }
    // Locations are measured along the track, not along the thumb's shorter travel: 49 of 196
    // points past the left margin is 0.25. Points beyond either end are held to the range.
    EXPECT_DOUBLE_EQ(slider->valueForLocation(2 + 49), 0.25);
    EXPECT_DOUBLE_EQ(slider->valueForLocation(-30), 0);
    EXPECT_DOUBLE_EQ(slider->valueForLocation(500), 1);
}

TEST_F(GradientSliderTest, EndImagesShortenTheTrackAndTheIconFitsTheThumb)
{
    EXPECT_EQ(slider->trackRect(), QRectF(2, 13, 196, 2));
    slider->setMinimumValueImage(imageOfSize(10, 10));
    slider->setMaximumValueImage(imageOfSize(20, 12));
    // Each image takes its own width plus 13 points from its end: the left edge is 10 + 13 = 23
    // and the right edge 200 - 20 - 13 = 167, leaving 144.
    EXPECT_EQ(slider->trackRect(), QRectF(23, 13, 144, 2));
    slider->setThickness(6);
    EXPECT_EQ(slider->trackRect(), QRectF(23, 11, 144, 6));
    slider->setMaximumValueImage(std::nullopt);
    EXPECT_EQ(slider->trackRect().width(), 200 - 23 - 2);

    EXPECT_EQ(slider->thumbIconRect().size(), QSizeF(24, 24));
    slider->setThumbIcon(imageOfSize(64, 40));
    EXPECT_EQ(slider->thumbIconRect().size(), QSizeF(24, 24)) << "a large icon is shown at the thumb's size - 4";
    // A smaller icon gets a square with its longer side, here 16.
    slider->setThumbIcon(imageOfSize(12, 16));
    EXPECT_EQ(slider->thumbIconRect().size(), QSizeF(16, 16));
}

TEST_F(GradientSliderTest, AnEmptyRangeOrAnEmptyTrackKeepsTheThumbAtTheStart)
{
    slider->setMinimumValue(3);
    slider->setMaximumValue(3);
    // With both ends at 3 there is no span to divide by, yet the value and the thumb must stay
    // defined.
    slider->setValue(7);
    EXPECT_DOUBLE_EQ(slider->value(), 3);
    EXPECT_DOUBLE_EQ(slider->thumbCenter().x(), 16);
    // A width of 3 is less than the two 2-point margins, so no track is left to measure a location
    // against.
    slider->setFrame(QRectF(0, 0, 3, 28));
    EXPECT_DOUBLE_EQ(slider->valueForLocation(2), 3);
    EXPECT_FALSE(std::isnan(slider->thumbCenter().x()));
}

TEST_F(GradientSliderTest, ASmallThumbStillTakesA44PointTouchAndOnlyThere)
{
    slider->setThumbSize(20);
    EXPECT_EQ(slider->sizeHint().height(), 20);
    EXPECT_EQ(slider->touchTarget().size(), QSizeF(44, 44));
    QSignalSpy downs(slider, &GradientSlider::touchDown);
    const double thumb = slider->thumbCenter().x();
    // A thumb of 20 has its centre at 12, and the 44-point square reaches 22 further, to 34. This
    // press at 35 misses it; the one at 33 below hits.
    drag(thumb + 23, 150);
    EXPECT_EQ(downs.count(), 0) << "outside the 44-point square";
    EXPECT_DOUBLE_EQ(slider->value(), 0);
    drag(thumb + 21, 150);
    EXPECT_EQ(downs.count(), 1);
    EXPECT_GT(slider->value(), 0.5);
}

TEST_F(GradientSliderTest, ADragReportsEachStepWhenContinuousAndOnlyTheEndOtherwise)
{
    for (const bool continuous : {true, false}) {
        slider->setValue(0);
        slider->setContinuous(continuous);
        std::vector<double> told;
        slider->setActionBlock([&told](GradientSlider&, double value) { told.push_back(value); });
        QSignalSpy changes(slider, &GradientSlider::valueChanged);
        QSignalSpy ups(slider, &GradientSlider::touchUpInside);
        // The drag ends at 100, which is (100 - 2) / 196 = 0.5 on the track.
        drag(16, 100);
        EXPECT_EQ(ups.count(), 1) << continuous;
        EXPECT_EQ(changes.count(), continuous ? 5 : 1) << continuous;
        ASSERT_EQ(told.size(), continuous ? 5u : 1u) << continuous;
        EXPECT_NEAR(told.back(), 0.5, 0.01);
        EXPECT_NEAR(slider->value(), 0.5, 0.01);
    }
}

TEST_F(GradientSliderTest, TheRainbowHas41HuesAtTheMinimumColoursSaturationBrightnessAndAlpha)
{
    EXPECT_EQ(slider->trackStops().size(), 2);
    slider->setMinColor(QColor::fromHsvF(0.3f, 0.5f, 0.8f, 0.6f));
    slider->setHasRainbow(true);
    const QGradientStops stops = slider->trackStops();
    ASSERT_EQ(stops.size(), 41);
    // 41 stops leave 40 equal gaps of 1 / 40 = 0.025, so stop 20 sits at hue 0.5.
    EXPECT_DOUBLE_EQ(stops[1].first, 0.025);
    EXPECT_DOUBLE_EQ(stops[40].first, 1.0);
    EXPECT_NEAR(stops[20].second.hsvHueF(), 0.5, 0.01);
    for (const QGradientStop& stop : stops) {
        EXPECT_NEAR(stop.second.hsvSaturationF(), 0.5, 0.01);
        EXPECT_NEAR(stop.second.valueF(), 0.8, 0.01);
        EXPECT_NEAR(stop.second.alphaF(), 0.6, 0.01);
    }
}

TEST_F(GradientSliderTest, AnArchiveRestoresTheRangeBeforeTheValue)
{
    slider->setMinColor(Qt::green);
    slider->setMaxColor(Qt::magenta);
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    slider->setValue(15);
    slider->setThickness(4);
    slider->setMinimumValueImage(imageOfSize(8, 8));
    slider->setThumbIcon(imageOfSize(10, 10));
    GradientSlider restored(slider->archive());
    EXPECT_EQ(restored.minColor(), QColor(Qt::green));
    EXPECT_EQ(restored.maxColor(), QColor(Qt::magenta));
    EXPECT_DOUBLE_EQ(restored.minimumValue(), 10);
    EXPECT_DOUBLE_EQ(restored.maximumValue(), 20);
    // If the value were restored first, the default maximum of 1 would cut 15 down to 1.
    EXPECT_DOUBLE_EQ(restored.value(), 15) << "not held to the default range";
    EXPECT_DOUBLE_EQ(restored.thickness(), 4);
    EXPECT_EQ(restored.minimumValueImage(), imageOfSize(8, 8));
    EXPECT_FALSE(restored.maximumValueImage().has_value());
    EXPECT_EQ(restored.thumbIcon(), imageOfSize(10, 10));

    // An archive without entries gives two greys, not the blue and orange of a slider built on a
    // window.
    GradientSlider empty{QVariantMap{}};
    EXPECT_EQ(empty.minColor(), QColor::fromRgbF(2 / 3.0, 2 / 3.0, 2 / 3.0));
    EXPECT_EQ(empty.maxColor(), QColor::fromRgbF(1 / 3.0, 1 / 3.0, 1 / 3.0));
    EXPECT_DOUBLE_EQ(empty.value(), 0);
    EXPECT_DOUBLE_EQ(empty.maximumValue(), 1);
    EXPECT_DOUBLE_EQ(empty.thickness(), 2);
}

} // namespace
