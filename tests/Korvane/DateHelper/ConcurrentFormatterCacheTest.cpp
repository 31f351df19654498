/*
 * Tests the shared formatter cache by formatting one fixed moment and comparing the text. The
 * first test checks that requests differing in one setting get different formatters, the second
 * that changing a returned formatter leaves the cache alone, and the third that many threads get
 * right results at once. They all use the same shared instance, so entries left by one test may
 * still be there in the next.
 */
#include "Korvane/DateHelper/ConcurrentFormatterCache.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const Date kMoment = Date::fromTimeIntervalSince1970(1710466245.25); // 2024-03-15 01:30:45.250 UTC

// Requests that differ in one setting each must never be served the same formatter.
TEST(ConcurrentFormatterCache, EverySettingIsPartOfTheKey)
{
    auto& cache = ConcurrentFormatterCache::shared();
    const Locale en("en_US"), ja("ja_JP");
    const auto tokyo = TimeZoneType::custom(9 * 3600);
    const auto format = DateFormatType::custom("EEE HH:mm");
    // Every formatter is fetched while the table is built, before any is used, so an entry
    // mistaken for another shows up as wrong text. If the zone were missing from the key, the
    // second case would give the Tokyo time 10:30 instead of 01:30.
    struct Case {
        const char* name;
        DateFormatter formatter;
        const char* expected;
    } cases[] = {
        {"base", cache.dateFormatter(format, tokyo, en, true), "Fri 10:30"},
        {"zone", cache.dateFormatter(format, TimeZoneType::Utc, en, true), "Fri 01:30"},
        {"locale", cache.dateFormatter(format, tokyo, ja, true), "金 10:30"},
        {"pattern", cache.dateFormatter(DateFormatType::custom("EEEE HH:mm"), tokyo, en, true), "Friday 10:30"},
        {"pattern that a hash sum could confuse",
         cache.dateFormatter(DateFormatType::custom("HH:mm EEE"), tokyo, en, true), "10:30 Fri"},
        {"styles", cache.dateFormatter(DateFormatter::Style::None, DateFormatter::Style::Short, false, tokyo, ja, true),
         "10:30"},
        {"styles swapped",
         cache.dateFormatter(DateFormatter::Style::Short, DateFormatter::Style::None, false, tokyo, ja, true),
         "2024/03/15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.formatter.stringFromDate(kMoment), QString::fromUtf8(c.expected)) << c.name;

    // Leniency does not show in the formatted text, so it is read from the formatter itself.
    EXPECT_TRUE(cache.dateFormatter(format, tokyo, en, true).isLenient());
    EXPECT_FALSE(cache.dateFormatter(format, tokyo, en, false).isLenient());
    EXPECT_EQ(cache.isoFormatter(DateFormatType::IsoDate, tokyo).stringFromDate(kMoment), "2024-03-15");
    // Five hours behind UTC, 01:30 on 15 March is 20:30 on 14 March, so the zone changes the date
    // and not just the time.
    EXPECT_EQ(cache.isoFormatter(DateFormatType::IsoDate, TimeZoneType::custom(-5 * 3600)).stringFromDate(kMoment),
              "2024-03-14");
    EXPECT_EQ(cache.isoFormatter(DateFormatType::IsoYearMonth, tokyo).stringFromDate(kMoment), "202403");
}

TEST(ConcurrentFormatterCache, CopiesBelongToTheCaller)
{
    auto& cache = ConcurrentFormatterCache::shared();
    const auto format = DateFormatType::custom("HH:mm");
    DateFormatter mine = cache.dateFormatter(format, TimeZoneType::Utc, Locale("en_US"), true);
    mine.setDateFormat("yyyy");
    // Had the change above reached the cached formatter, this would give 2024 instead of 01:30.
    EXPECT_EQ(cache.dateFormatter(format, TimeZoneType::Utc, Locale("en_US"), true).stringFromDate(kMoment), "01:30");

    NumberFormatter number = cache.numberFormatterCopy();
    number.setNumberStyle(NumberFormatter::Style::Ordinal);
    EXPECT_EQ(cache.numberFormatterCopy().numberStyle(), NumberFormatter::Style::None);
}

// Many threads ask for a few shared keys and some of their own at once, and use the
// copies they get. Run under ThreadSanitizer too (no Qt event loop is involved).
TEST(ConcurrentFormatterCache, ServesManyThreadsAtOnce)
{
    auto& cache = ConcurrentFormatterCache::shared();
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    // The threads count mismatches here, and a single assertion checks the total after they have
    // all joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // With eight threads and four zones, several threads want the same entry. Thread 3
                // in round 2 gets offset 1 and expects 02:30.
                const int offsetHours = (t + round) % 4; // shared keys: four zones
                const auto zone = TimeZoneType::custom(offsetHours * 3600);
                const QString expected = QStringLiteral("%1:30").arg(1 + offsetHours, 2, 10, QChar('0'));
                const auto shared = DateFormatType::custom("HH:mm");
                // Leniency alternates by round, which asks for separate entries whose output must
                // be the same.
                if (cache.dateFormatter(shared, zone, Locale("en_US"), round % 2 == 0).stringFromDate(kMoment)
                    != expected)
                    ++wrong;
                // A key of this thread's own, written while others read.
                const auto own = DateFormatType::custom(QStringLiteral("'t%1r%2' HH:mm").arg(t).arg(round));
                const QString ownExpected = QStringLiteral("t%1r%2 ").arg(t).arg(round) + expected;
                if (cache.dateFormatter(own, zone, Locale("en_US"), true).stringFromDate(kMoment) != ownExpected)
                    ++wrong;
                // The first 16 characters reach as far as the minutes, for example
                // 2024-03-15T02:30, leaving out the seconds and whatever follows.
                if (cache.isoFormatter(DateFormatType::IsoDateTime, zone).stringFromDate(kMoment).left(16)
                    != QStringLiteral("2024-03-15T") + expected.left(2) + ":30")
                    ++wrong;
                if (cache.numberFormatterCopy().stringFromNumber(t) != QString::number(t))
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}
