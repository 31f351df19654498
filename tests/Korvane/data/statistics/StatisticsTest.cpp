/*
 * Checks the totals made from stamped shifts: summaries per pattern from DashBoardRepository, and
 * the counts and minutes that countWorkDays and sumWorkingMinutes take from a list of entries. A
 * shift counts with its pattern's duration less its break, and patterns marked as days off are
 * left out. The tests add patterns, stamp them on days and read both ways back, which agree except
 * where a pattern belongs to another company.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/statistics/DashBoardRepository.h"
#include "tests/support/KorvaneStoreFixture.h"

namespace {
// One line for each summary, as "name count minutes", in the order the repository returned them.
QStringList asText(const QList<ShiftSummary>& summaries)
{
    QStringList lines;
    for (const ShiftSummary& summary : summaries)
        lines
            << QString("%1 %2 %3").arg(summary.shiftPattern()->name()).arg(summary.count()).arg(summary.totalMinute());
    return lines;
}
} // namespace

class StatisticsTest : public KorvaneStoreFixture {
protected:
    // Stamps consecutive days starting at firstDay. The run must stay inside the month, since
    // QDate does not carry a 32nd over into the next one.
    void stamp(KVNShiftPattern* pattern, int year, int month, int firstDay, int days)
    {
        for (int day = firstDay; day < firstDay + days; ++day)
            addShift(pattern, QDate(year, month, day));
    }
};

TEST_F(StatisticsTest, WorkedPatternsInPositionOrderWithTheirCurrentLength)
{
    KVNShiftPattern* off = addPattern({"Off", "10:00", 60, 0, true});
    KVNShiftPattern* night = addPattern({"Night", "22:00", 600, 90});
    // Never stamped, so it must not appear as a line with a count of zero.
    addPattern({"Unused", "6:00", 480, 60});
    KVNShiftPattern* day = addPattern({"Day", "8:00", 540, 60});
    stamp(day, 2024, 5, 1, 20);
    stamp(night, 2024, 5, 21, 3);
    stamp(off, 2024, 5, 24, 7);
    stamp(day, 2024, 6, 1, 2);                                                 // another month
    controller.createShiftEventWithUser(owner(), nullptr, 2024, 5, 31, false); // no pattern: skipped
    KVNUser* colleague = controller.addUserWithName("Ken");
    controller.updateOrCreateShiftEventWithUser(colleague, day, 2024, 5, 1); // not the owner's
    DashBoardRepository repository;

    // Night gives 3 * (600 - 90) = 1530 and Day 20 * (540 - 60) = 9600. Night comes first because
    // its pattern was added before Day, although its shifts fall later in the month.
    EXPECT_EQ(asText(repository.shiftSummaries(2024, 5)), (QStringList{"Night 3 1530", "Day 20 9600"}));
    const QList<KVNEvent*> may = controller.shiftEventsWithUser(owner(), 2024, 5);
    // 20 + 3 days; the seven days off and the entry without a pattern are not work days.
    EXPECT_EQ(countWorkDays(may), 23);
    EXPECT_EQ(sumWorkingMinutes(may), 9600 + 1530);

    day->setDuration(600);
    // With 600 minutes the same 20 days come to 20 * (600 - 60) = 10800, without being stamped
    // again.
    EXPECT_EQ(asText(repository.shiftSummaries(2024, 5)), (QStringList{"Night 3 1530", "Day 20 10800"}))
        << "the pattern's current length counts, not the stored one";
}

TEST_F(StatisticsTest, DaysOffOnlyGiveNothing)
{
    KVNShiftPattern* off = addPattern({"Off", "10:00", 60, 0, true});
    stamp(off, 2024, 5, 1, 10);
    DashBoardRepository repository;

    EXPECT_TRUE(repository.shiftSummaries(2024, 5).isEmpty());
    EXPECT_EQ(countWorkDays(controller.shiftEventsWithUser(owner(), 2024, 5)), 0);
    EXPECT_EQ(sumWorkingMinutes(controller.shiftEventsWithUser(owner(), 2024, 5)), 0);
}

TEST_F(StatisticsTest, PeriodIncludesItsStartAndLeavesItsEndToTheNextPeriod)
{
    KVNShiftPattern* midnight = addPattern({"Midnight", "0:00", 480, 60});
    stamp(midnight, 2024, 5, 1, 1); // starts exactly at the period's start
    stamp(midnight, 2024, 5, 31, 1);
    stamp(midnight, 2024, 6, 1, 1); // starts exactly at the period's end: next period
    DashBoardRepository repository;
    const Date from = localDate(2024, 5, 1);
    const Date to = localDate(2024, 6, 1);

    // 1 and 31 May count, 2 * (480 - 60) = 840, and 1 June is left to the next call, so adjoining
    // periods count no shift twice.
    EXPECT_EQ(asText(repository.shiftSummaries(from, to)), QStringList{"Midnight 2 840"});
    EXPECT_EQ(asText(repository.shiftSummaries(to, localDate(2024, 7, 1))), QStringList{"Midnight 1 420"});
    EXPECT_EQ(countWorkDays(controller.shiftEventsWithUser(owner(), from, to)), 2);
}

TEST_F(StatisticsTest, PatternOfAnotherCompanyIsCountedByTheListsButNotSummarised)
{
    KVNShiftPattern* current = addPattern({"Day", "8:00", 540, 60});
    // The owner's default company stays as it was; the former pattern is tied to the owner just
    // through the shifts stamped with it.
    KVNCompany* formerCompany = controller.createCompany();
    KVNShiftPattern* former = addPattern({"Former", "9:00", 480, 60}, formerCompany);
    stamp(former, 2024, 5, 1, 4);
    stamp(current, 2024, 5, 5, 2);
    DashBoardRepository repository;

    // The summary goes by the patterns of the owner's company, so the four former shifts are
    // missing: 2 * 480 = 960.
    EXPECT_EQ(asText(repository.shiftSummaries(2024, 5)), QStringList{"Day 2 960"});
    const QList<KVNEvent*> may = controller.shiftEventsWithUser(owner(), 2024, 5);
    EXPECT_EQ(countWorkDays(may), 6);
    // The list functions go by the entries themselves and take both: 4 * (480 - 60) + 2 * (540 -
    // 60) = 2640.
    EXPECT_EQ(sumWorkingMinutes(may), 4 * 420 + 2 * 480);
}
