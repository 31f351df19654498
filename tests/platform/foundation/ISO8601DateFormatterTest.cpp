/*
 * Checks ISO8601DateFormatter in both directions. One fixed moment is written with different
 * options and zones, and texts are read back into seconds since 1970 or into nothing. Each row
 * gets a new formatter, so no option or zone carries over from the row before.
 */
#include "platform/foundation/ISO8601DateFormatter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using F = ISO8601DateFormatter;

// 2024-03-15 01:30:45.250 UTC
const Date kMoment = Date::fromTimeIntervalSince1970(1710466245.25);

TEST(ISO8601DateFormatter, WritesTheChosenPartsInItsTimeZone)
{
    // In New York the moment is 21:30 on the day before, so the date part becomes the 14th.
    // Separators are options of their own, which is why year and month alone give "202403".
    // Fractional seconds without a time add nothing.
    struct Case {
        unsigned options;
        const char* zone;
        const char* expected;
    } cases[] = {
        {F::WithInternetDateTime, "GMT", "2024-03-15T01:30:45Z"},
        {F::WithInternetDateTime, "Asia/Tokyo", "2024-03-15T10:30:45+09:00"},
        {F::WithInternetDateTime, "America/New_York", "2024-03-14T21:30:45-04:00"},
        {F::WithInternetDateTime | F::WithFractionalSeconds, "Asia/Tokyo", "2024-03-15T10:30:45.250+09:00"},
        {F::WithFullDate, "America/New_York", "2024-03-14"},
        {F::WithYear | F::WithMonth, "Asia/Tokyo", "202403"},
        {F::WithYear | F::WithFractionalSeconds, "Asia/Tokyo", "2024"},
        {F::WithFullDate | F::WithTime | F::WithSpaceBetweenDateAndTime, "GMT", "2024-03-15 013045"},
        {F::WithFullTime & ~F::WithColonSeparatorInTimeZone, "Asia/Tokyo", "10:30:45+0900"},
    };
    for (const Case& c : cases) {
        ISO8601DateFormatter formatter;
        formatter.setFormatOptions(F::Options::fromInt(int(c.options)));
        formatter.setTimeZone(TimeZone::withName(c.zone).value());
        EXPECT_EQ(formatter.stringFromDate(kMoment), c.expected) << c.options << " " << c.zone;
    }
}

TEST(ISO8601DateFormatter, DigitsStayAsciiWhateverTheLocale)
{
    // Egyptian Arabic commonly writes numbers with Arabic-Indic digits, which would break the
    // format. No option or zone is set here, so the expected text also fixes the defaults:
    // internet date and time, in GMT.
    ScopedLocale locale("ar_EG");
    ISO8601DateFormatter formatter;
    EXPECT_EQ(formatter.stringFromDate(kMoment), "2024-03-15T01:30:45Z");
}

TEST(ISO8601DateFormatter, ReadsOnlyTextsOfTheWholeChosenForm)
{
    // Parts that are not in the form take their lowest value: "202403" is midnight on 1 March, 14
    // days or 1209600 seconds before the 1710460800 of 15 March. 30 February is rejected and does
    // not roll over into March.
    struct Case {
        unsigned options;
        const char* text;
        std::optional<double> expected; // seconds since 1970
    } cases[] = {
        {F::WithInternetDateTime, "2024-03-15T01:30:45Z", 1710466245},
        {F::WithInternetDateTime, "2024-03-15T10:30:45+09:00", 1710466245},
        {F::WithInternetDateTime | F::WithFractionalSeconds, "2024-03-15T10:30:45.250+09:00", 1710466245.25},
        {F::WithFullDate, "2024-03-15", 1710460800}, // midnight in the formatter's zone (GMT)
        {F::WithYear | F::WithMonth, "202403", 1709251200},
        {F::WithInternetDateTime, "2024-03-15T01:30:45", std::nullopt}, // no zone
        {F::WithInternetDateTime, "2024-03-15T01:30:45Z trailing", std::nullopt},
        {F::WithFullDate, "2024-03-15T01:30:45Z", std::nullopt},
        {F::WithFullDate, "2024-02-30", std::nullopt},
        {F::WithFullDate, "", std::nullopt},
    };
    for (const Case& c : cases) {
        ISO8601DateFormatter formatter;
        formatter.setFormatOptions(F::Options::fromInt(int(c.options)));
        const auto parsed = formatter.dateFromString(c.text);
        // This has to be an ASSERT: if a text parsed against expectation, the comparison below
        // would dereference an empty optional.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            EXPECT_DOUBLE_EQ(parsed->timeIntervalSince1970(), *c.expected) << c.text;
        }
    }
}

}
