/*
 * Checks the text NumberFormatter makes from a number for pairs of style and locale, and that a
 * copied formatter has settings of its own.
 */
#include "platform/foundation/NumberFormatter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormatter, WritesNumbersInTheStyleAndLocale)
{
    // Style None rounds to a whole number without grouping, so 1234.6 becomes "1235". The ordinals
    // cover the English exception: 13 takes "th" although it ends in 3, while 22 takes "nd".
    struct Case {
        NumberFormatter::Style style;
        const char* locale;
        double number;
        const char* expected;
    } cases[] = {
        {NumberFormatter::Style::None, "en_US", 1234.6, "1235"},
        {NumberFormatter::Style::Decimal, "en_US", 1234.5, "1,234.5"},
        {NumberFormatter::Style::Decimal, "de_DE", 1234.5, "1.234,5"},
        {NumberFormatter::Style::Ordinal, "en_US", 1, "1st"},
        {NumberFormatter::Style::Ordinal, "en_US", 22, "22nd"},
        {NumberFormatter::Style::Ordinal, "en_US", 13, "13th"},
        {NumberFormatter::Style::Ordinal, "ja_JP", 2, "第2"},
    };
    for (const Case& c : cases) {
        NumberFormatter formatter;
        formatter.setNumberStyle(c.style);
        formatter.setLocale(Locale(c.locale));
        EXPECT_EQ(formatter.stringFromNumber(c.number), QString::fromUtf8(c.expected)) << c.locale << " " << c.number;
    }
}

TEST(NumberFormatter, CopiesAreIndependent)
{
    NumberFormatter plain;
    plain.setLocale(Locale("en_US"));
    NumberFormatter ordinal = plain;
    // Only the copy changes style. If the two shared their settings, plain would write "3rd" as
    // well.
    ordinal.setNumberStyle(NumberFormatter::Style::Ordinal);
    EXPECT_EQ(plain.stringFromNumber(3), "3");
    EXPECT_EQ(ordinal.stringFromNumber(3), "3rd");
}

}
