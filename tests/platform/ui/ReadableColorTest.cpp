/*
 * Tests how text colours are made readable, then whether the system colours meet the same
 * contrast. Plain tests pass colour pairs to ReadableColor and compare hue, saturation, lightness
 * and contrast before and after. The parameterised suite sets the light or dark style before each
 * run and pairs each listed text colour with each listed background. Two helpers supply the sums:
 * blending a translucent colour and measuring the distance between hues.
 */
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A colour with some transparency as it shows over a background.
QColor shownOver(const QColor& color, const QColor& background)
{
    // Weighs each channel by opacity: black at 0.6 over white gives 0 * 0.6 + 1 * 0.4 = 0.4. An
    // opaque colour comes back as it was.
    const auto mix = [&](float front, float back) { return front * color.alphaF() + back * (1 - color.alphaF()); };
    return QColor::fromRgbF(mix(color.redF(), background.redF()), mix(color.greenF(), background.greenF()),
                            mix(color.blueF(), background.blueF()));
}

double hueDistance(const QColor& a, const QColor& b)
{
    // Hue is a circle from 0 to 1, so the shorter way round counts: 0.98 and 0.02 are 0.04 apart,
    // not 0.96, which makes 14.4 degrees. Greys have no hue, so callers must pass colours that
    // have one.
    const double distance = std::abs(a.hslHueF() - b.hslHueF());
    return std::min(distance, 1 - distance) * 360;
}

struct TextCase {
    const char* name;
    QColor color;
    QColor background;
};

TEST(ReadableColorTest, AColourDrawnAsTextKeepsItsHueAndMovesItsLightnessJustUntilItReads)
{
    const TextCase cases[] = {
        {"pale yellow on white", QColor(0xFF, 0xCC, 0x00), Qt::white},
        {"sky blue on white", QColor(0x5A, 0xC8, 0xFA), Qt::white},
        {"bright blue on grouped grey", QColor(0x00, 0x7A, 0xFF), QColor(242, 242, 247)},
        {"grey on grouped grey", QColor(0x8E, 0x8E, 0x93), QColor(242, 242, 247)},
        {"navy on black", QColor(0x00, 0x00, 0x80), Qt::black},
        {"dark red on dark grey", QColor(0x80, 0x10, 0x10), QColor(28, 28, 30)},
        {"white on white", Qt::white, Qt::white},
        {"mid grey on a mid-grey fill", QColor(0x77, 0x77, 0x77), QColor(0x80, 0x80, 0x80)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pair must start out unreadable, otherwise the checks below would say nothing about
        // the adjustment.
        ASSERT_LT(ReadableColor::contrastRatio(c.color, c.background), ReadableColor::kTextContrast);
        const QColor text = ReadableColor::textColor(c.color, c.background);
        const double contrast = ReadableColor::contrastRatio(text, c.background);
        EXPECT_GE(contrast, ReadableColor::kTextContrast);
        // No further from the user's colour than reading needs.
        EXPECT_LT(contrast, ReadableColor::kTextContrast + 0.15);
        // Hue means little in a near-grey, where a tiny change of channel swings it widely. Such
        // colours need only stay near-grey.
        if (c.color.hslSaturationF() > 0.2f) {
            EXPECT_LT(hueDistance(text, c.color), 4);
            EXPECT_NEAR(text.hslSaturationF(), c.color.hslSaturationF(), 0.05);
        } else {
            EXPECT_LT(text.hslSaturationF(), 0.2f);
        }
        // Text moves away from its background: darker on a light one, lighter on a dark one. The
        // mid-grey fill 0x80 is 128/255, about 0.502, so it just counts as light and its text gets
        // darker.
        const bool lightBackground = c.background.lightnessF() > 0.5f;
        EXPECT_EQ(text.lightnessF() < c.color.lightnessF(), lightBackground);
    }
}

TEST(ReadableColorTest, AColourThatAlreadyReadsIsDrawnAsItIs)
{
    const TextCase cases[] = {
        {"black on white", Qt::black, Qt::white},
        {"deep blue on white", QColor(0x00, 0x33, 0x99), Qt::white},
        {"pale yellow on black", QColor(0xFF, 0xCC, 0x00), Qt::black},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact equality, so a readable colour may not shift even by a rounding step.
        EXPECT_EQ(ReadableColor::textColor(c.color, c.background), c.color);
    }
}

TEST(ReadableColorTest, TextOnAFillIsBlackOrWhiteWhicheverReads)
{
    // Brightness decides, not hue: of the two blues, the bright one takes black and the navy takes
    // white.
    const struct {
        QColor fill;
        QColor text;
    } cases[] = {
        {QColor(0xFF, 0xCC, 0x00), Qt::black},
        {QColor(0x0A, 0x84, 0xFF), Qt::black},
        {QColor(0x00, 0x00, 0x80), Qt::white},
        {QColor(0xD6, 0x0B, 0x00), Qt::white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill.name().toStdString());
        EXPECT_EQ(ReadableColor::textOn(c.fill), c.text);
        EXPECT_GE(ReadableColor::contrastRatio(ReadableColor::textOn(c.fill), c.fill), ReadableColor::kTextContrast);
    }
}

class SystemColorTest : public ::testing::TestWithParam<SystemColor::InterfaceStyle> {
protected:
    // The style is global, so it is set before each run and cleared in TearDown for whatever runs
    // next.
    void SetUp() override { SystemColor::setInterfaceStyle(GetParam()); }
    void TearDown() override { SystemColor::setInterfaceStyle(SystemColor::InterfaceStyle::Unspecified); }
};

TEST_P(SystemColorTest, TheColoursDrawnAsTextReadOnThePlainAndTheGroupedBackgrounds)
{
    // Functions rather than colours, because what they return depends on the style in force when
    // they are called.
    const struct {
        const char* name;
        QColor (*color)();
    } texts[] = {
        {"label", &SystemColor::label},   {"secondary label", &SystemColor::secondaryLabel},
        {"red", &SystemColor::systemRed}, {"blue", &SystemColor::systemBlue},
        {"tint", &SystemColor::tint},     {"link", &SystemColor::link},
    };
    const struct {
        const char* name;
        QColor (*color)();
    } backgrounds[] = {
        {"background", &SystemColor::systemBackground},
        {"secondary background", &SystemColor::secondarySystemBackground},
        {"grouped background", &SystemColor::systemGroupedBackground},
    };
    for (const auto& text : texts)
        for (const auto& background : backgrounds) {
            SCOPED_TRACE(std::string(text.name) + " on " + background.name);
            const QColor behind = background.color();
            // Contrast is measured on the blended colour, since a translucent label shows some of
            // the background through it.
            EXPECT_GE(ReadableColor::contrastRatio(shownOver(text.color(), behind), behind),
                      ReadableColor::kTextContrast);
        }
}

INSTANTIATE_TEST_SUITE_P(Appearances, SystemColorTest,
                         ::testing::Values(SystemColor::InterfaceStyle::Light, SystemColor::InterfaceStyle::Dark),
                         [](const auto& info) {
                             // Anything but Light is named "Dark", and names within a suite must
                             // be unique, so a further style in the list needs its own name here.
                             return info.param == SystemColor::InterfaceStyle::Light ? "Light" : "Dark";
                         });

}
