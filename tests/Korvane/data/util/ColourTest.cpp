/*
 * Checks the colour helpers by comparing their results with tables of literal values. Colours go
 * out to a 64-bit integer, hex text and component arrays, and come back from text, so one table
 * can test both directions. Two text readers are held apart: colorWithHex reads the text in
 * pieces, one per channel, while colorWithHexString reads a single run of digits as one number.
 * Malformed text is expected to give a colour with zeros in it, not an error. The tests share no
 * state and can run in any order.
 */
#include "Korvane/data/util/UIColorUtil.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::array<int, 3>;

TEST(Colour, PaletteMatchesItsTextAndIntegerForms)
{
    struct Case {
        // Holds the function itself, so the palette colour is made inside the loop and not while
        // the table is built.
        std::function<QColor()> colour;
        const char* hex;
        // 64 bits wide because an opaque colour has 0xFF in its top byte: FF3B30 becomes
        // 0xFFFF3B30, which is 4294916912 and would be negative as a signed 32-bit value.
        qint64 integer;
    } cases[] = {
        {UIColorUtil::kvnRed, "FF3B30", 4294916912},      {UIColorUtil::kvnOrange, "FF9500", 4294939904},
        {UIColorUtil::kvnYellow, "FFCC00", 4294953984},   {UIColorUtil::kvnGreen, "4CD964", 4283226468},
        {UIColorUtil::kvnTealBlue, "5AC8FA", 4284139770}, {UIColorUtil::kvnBlue, "007AFF", 4278221567},
        {UIColorUtil::kvnPurple, "5856D6", 4283979478},   {UIColorUtil::kvnPink, "FF2D55", 4294913365},
    };
    for (const Case& c : cases) {
        const QColor colour = c.colour();
        EXPECT_EQ(UIColorUtil::convertToLong(colour), c.integer) << c.hex;
        EXPECT_EQ(UIColorUtil::colorWithHex(c.hex), colour) << c.hex;
        EXPECT_EQ(UIColorUtil::colorWithHexString(c.hex), colour) << c.hex;
        // The table's text has no "#", but generated text starts with one and uses capitals, so
        // the comparison adds the sign.
        EXPECT_EQ(UIColorUtil::hexString(colour), QStringLiteral("#") + c.hex);
    }
}

TEST(Colour, IntegerFormPacksAlphaRedGreenBlueWithoutSign)
{
    struct Case {
        QColor colour;
        qint64 integer;
    } cases[] = {
        {QColor(Qt::white), 4294967295},
        {QColor(Qt::black), 4278190080},
        {QColor::fromRgbF(0.5f, 0.5f, 0.5f), 4286545791}, // 127.5 truncates to 127
        {UIColorUtil::colorWithHex("FF0000", 0.5), (qint64(127) << 24) | 0xFF0000},
        {UIColorUtil::colorWithHex("000000", 0), 0},
        {QColor::fromHsvF(0, 1, 1), 4294901760},           // any colour model answers in RGB
        {QColor::fromRgbF(1.5f, -0.5f, 0.0f), 4294901760}, // extended range held to a byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIColorUtil::convertToLong(c.colour), c.integer) << c.colour.name(QColor::HexArgb).toStdString();

    // Every byte survives text -> colour -> integer exactly.
    for (int k = 0; k < 256; ++k) {
        // Red and blue carry k while green carries its complement, so k = 1 gives "01fe01" and
        // must pack to 0xFF01FE01. A conversion that lost one unit at some byte value would fail
        // here, as would green landing in another channel's place.
        const QString hex = QString::asprintf("%02x%02x%02x", k, 255 - k, k);
        EXPECT_EQ(UIColorUtil::convertToLong(UIColorUtil::colorWithHex(hex)),
                  (qint64(255) << 24) | (qint64(k) << 16) | (qint64(255 - k) << 8) | k)
            << hex.toStdString();
    }
}

TEST(Colour, AColourWithoutComponentsIsLoggedAndReadsAsZero)
{
    // Must exist before the conversion, whose message it is there to catch.
    LogCapture log;
    EXPECT_EQ(UIColorUtil::convertToLong(QColor()), 0);
    EXPECT_TRUE(log.contains("Uh oh, not RGB or greyscale"));
}

TEST(Colour, ShortTextsIncludingMalformedOnesNeverReadPastTheirEnd)
{
    // Three digits are doubled, so "abc" reads as aa, bb, cc. Other lengths are cut into pairs:
    // "12345" gives 12, 34 and a lone 5, and "ff0000ff" ignores what follows the sixth digit. Each
    // pair stops at its first non-digit, so "1g" is 1, while "-1" and " 3" are 0 because neither a
    // sign nor a blank is accepted.
    struct Case {
        QString text;
        Bytes rgb;
    } cases[] = {
        {"#abc", {0xaa, 0xbb, 0xcc}},
        {"abc", {0xaa, 0xbb, 0xcc}},
        {"aabbcc", {0xaa, 0xbb, 0xcc}},
        {"ff0000ff", {255, 0, 0}},
        {"#FF3B30", {255, 59, 48}},
        // Short or malformed: missing pieces and pieces without a leading digit read as 0.
        {"", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"f", {15, 0, 0}},
        {"#12", {0x12, 0, 0}},
        {"1234", {0x12, 0x34, 0}},
        {"12345", {0x12, 0x34, 5}},
        {"zz1234", {0, 0x12, 0x34}},
        {"1g2h3i", {1, 2, 3}},
        {"-1+2 3", {0, 0, 0}},
        {"0x1234", {0, 0x12, 0x34}},
        {QString::fromUtf8("日本語"), {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIColorUtil::rgbIntegers(UIColorUtil::colorWithHex(c.text)), c.rgb) << c.text.toStdString();
    EXPECT_EQ(UIColorUtil::colorWithHex("#abc"), UIColorUtil::colorWithHex("aabbcc"));
    // QColor keeps alpha as a 16-bit integer, so 0.25 comes back slightly off and needs a
    // tolerance.
    EXPECT_NEAR(UIColorUtil::colorWithHex("abc", 0.25).alphaF(), 0.25, 1e-4);
}

TEST(Colour, FreeTextReadsOneNumberAndKeepsItsLow24Bits)
{
    // Blanks, "#" and "0x" may precede the digits. The last six digits of the run count here,
    // unlike the pairwise reader, which keeps the first six: "1FF0000" loses its leading 1 and
    // becomes FF0000.
    struct Case {
        QString text;
        Bytes rgb;
    } cases[] = {
        {"  #ff3b30\n", {255, 59, 48}},
        {"zz", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"1FF0000", {255, 0, 0}},
        {"0x00FF00", {0, 255, 0}},
        {"#0xff", {0, 0, 255}},
        {"ABCDEFg123", {0xab, 0xcd, 0xef}},                     // the run ends at the first non-digit
        {"FFFFFFFFFFFFFFFF", {255, 255, 255}},                  // top bit set
        {"123456789012345678901234abcdef", {0xab, 0xcd, 0xef}}, // longer than 64 bits
    };
    for (const Case& c : cases) {
        const QColor colour = UIColorUtil::colorWithHexString(c.text);
        EXPECT_EQ(UIColorUtil::rgbIntegers(colour), c.rgb) << c.text.toStdString();
        // Text without a number still gives opaque black, not a transparent or invalid colour.
        EXPECT_EQ(colour.alpha(), 255);
    }
    EXPECT_EQ(UIColorUtil::colorWithHexString("\t#ff3b30\n"), UIColorUtil::kvnRed());
}

TEST(Colour, GeneratedTextsAndComponents)
{
    struct Case {
        QColor colour;
        QString hex;
        // Empty unless both hex digits of each channel are equal: FF3300 shortens to F30, but the
        // 01 in FF3301 cannot be written as one digit.
        std::optional<QString> shortHex;
    } cases[] = {
        {UIColorUtil::kvnRed(), "#FF3B30", std::nullopt},
        {UIColorUtil::colorWithHexValue(0xFF0000), "#FF0000", "#F00"},
        {UIColorUtil::colorWithHex("FF3300"), "#FF3300", "#F30"},
        {UIColorUtil::colorWithHex("FF3301"), "#FF3301", std::nullopt},
        {QColor(Qt::black), "#000000", "#000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIColorUtil::hexString(c.colour), c.hex);
        EXPECT_EQ(UIColorUtil::shortHexString(c.colour), c.shortHex) << c.hex.toStdString();
    }

    const QColor translucent = UIColorUtil::colorWithIntRed(255, 59, 48, 0.5);
    EXPECT_EQ(UIColorUtil::rgbaComponents(translucent), (std::array<int, 4>{255, 59, 48, 127}));
    const auto components = UIColorUtil::rgbComponents(translucent);
    // Compared exactly, so the components must be doubles equal to n / 255.0; a value that had
    // passed through a float, such as 59 / 255, would differ.
    EXPECT_EQ(components, (std::array<double, 3>{255 / 255.0, 59 / 255.0, 48 / 255.0}));
    // Out-of-range input is clamped and does not wrap: 300 becomes 255, -5 becomes 0 and an alpha
    // of 2.0 becomes 1.0.
    EXPECT_EQ(UIColorUtil::colorWithIntRed(300, -5, 10, 2.0), UIColorUtil::colorWithIntRed(255, 0, 10, 1.0));
    EXPECT_EQ(UIColorUtil::colorWithIntRed(0, 0, 0, -1).alpha(), 0);
    // The top byte 0x12 is dropped and not taken as alpha, which comes from the second argument.
    EXPECT_EQ(UIColorUtil::colorWithHexValue(0x12345678, 0.5), UIColorUtil::colorWithIntRed(0x34, 0x56, 0x78, 0.5));

    const auto red = UIColorUtil::hsbaComponents(UIColorUtil::colorWithHexValue(0xFF0000));
    EXPECT_DOUBLE_EQ(red.hue, 0);
    EXPECT_DOUBLE_EQ(red.saturation, 1);
    EXPECT_DOUBLE_EQ(red.brightness, 1);
    const auto grey = UIColorUtil::hsbaComponents(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_DOUBLE_EQ(grey.hue, 0); // not -1
    EXPECT_DOUBLE_EQ(grey.saturation, 0);
    EXPECT_NEAR(grey.alpha, 0.25, 1e-4);
    const auto blue = UIColorUtil::hsbaComponents(UIColorUtil::colorWithHexValue(0x0000FF));
    // Hue is a fraction of the full circle, so blue at 240 degrees is 240 / 360.
    EXPECT_NEAR(blue.hue, 2.0 / 3.0, 1e-4);
}

TEST(Colour, RandomColoursAreOpaqueWithChannelsBelow255)
{
    // The 500 colours give 1500 channel samples. If 255 were as likely as the other byte values,
    // the chance of missing it in all of them would be about 0.3%.
    for (int i = 0; i < 500; ++i) {
        const auto rgba = UIColorUtil::rgbaComponents(UIColorUtil::randomOpaqueColor());
        EXPECT_EQ(rgba[3], 255);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_GE(rgba[size_t(channel)], 0);
            EXPECT_LE(rgba[size_t(channel)], 254);
        }
    }
}

}
