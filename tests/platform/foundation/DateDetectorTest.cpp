/*
 * Runs a table of texts through the detector under two system time zones and checks the moment
 * found and where in the text it starts. Expected values are wall-clock fields, turned into a
 * moment by localDate while the zone under test is set, so one table serves both zones. A date
 * without a time is expected at noon.
 */
#include "platform/foundation/DateDetector.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct Wall {
    int year, month, day, hour, minute;
};

TEST(DateDetector, FindsTheFirstDateInTextInTheSystemZone)
{
    struct Case {
        const char* text;
        std::optional<Wall> expected;
        // Counted in QString's UTF-16 units, not UTF-8 bytes: the three characters before 2024年
        // give 3, though they take nine bytes. Rows that expect no match never have it compared.
        qsizetype location;
    } cases[] = {
        {"Shift starts 2024-03-15 10:30 sharp", Wall{2024, 3, 15, 10, 30}, 13},
        {"due 2024/3/5", Wall{2024, 3, 5, 12, 0}, 4},
        {"会議は2024年3月15日 9時30分から", Wall{2024, 3, 15, 9, 30}, 3},
        {"Party on March 15, 2025 at 6:30 pm!", Wall{2025, 3, 15, 18, 30}, 9},
        {"see you 1st Feb 2025 at 12:05 am", Wall{2025, 2, 1, 0, 5}, 8},
        // Without a year: the next such day from today (today is 2024-06-10).
        {"on Jun 10", Wall{2024, 6, 10, 12, 0}, 3},
        {"on 3月1日", Wall{2025, 3, 1, 12, 0}, 3},
        // The earliest date wins, whatever its form.
        {"2024-07-01 or July 2, 2024", Wall{2024, 7, 1, 12, 0}, 0},
        {"July 2, 2024 or 2024-07-01", Wall{2024, 7, 2, 12, 0}, 0},
        // Impossible dates and times are skipped, the next real one is found.
        {"February 30, 2024 then 2024-02-29", Wall{2024, 2, 29, 12, 0}, 23},
        {"2024-13-01", std::nullopt, 0},
        {"2024-03-15 25:00", Wall{2024, 3, 15, 12, 0}, 0},
        {"no dates here, just 2024 and 15 items", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    // This is 06:13:20 UTC, which is 15:13 in Tokyo and 02:13 in New York, so today is 10 June in
    // both zones and the rows without a year hold for both.
    ScopedNow now(Date::fromTimeIntervalSince1970(1718000000)); // 2024-06-10
    for (const char* zone : {"Asia/Tokyo", "America/New_York"}) {
        ScopedTimeZone scopedZone(zone);
        for (const Case& c : cases) {
            const auto match = DateDetector().firstMatchInString(QString::fromUtf8(c.text));
            ASSERT_EQ(match.has_value(), c.expected.has_value()) << c.text << " " << zone;
            if (!match)
                continue;
            const Wall& w = *c.expected;
            EXPECT_EQ(match->date, localDate(w.year, w.month, w.day, w.hour, w.minute)) << c.text << " " << zone;
            EXPECT_EQ(match->location, c.location) << c.text;
        }
    }
}

}
