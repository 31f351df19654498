#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What is wrong with SQLite's plan of a month, period or day query on the entries, or
// nothing. Each step must find its rows through an index bounded by the date (the year of
// a month or a day, or a range of start moments), and take its order from an index.
QString faultOf(const QStringList& steps)
{
    for (const QString& step : steps) {
        if (step.contains(QLatin1String("TEMP B-TREE")))
            return QStringLiteral("sorts in a temporary tree: ") + step;
        if (step.startsWith(QLatin1String("SCAN")))
            return QStringLiteral("reads the whole table: ") + step;
        const QString constraint = step.section(QLatin1Char('('), 1);
        if (!constraint.contains(QLatin1String("year")) && !constraint.contains(QLatin1String("startDateTime")))
            return QStringLiteral("reads every entry of the person: ") + step;
    }
    return {};
}

class QueryPlanTest : public KorvaneStoreFixture {
protected:
    // The plans of the entry queries the call ran.
    static QHash<QString, QStringList> entryPlansOf(const std::function<void()>& call)
    {
        PersistentStoreCoordinator* coordinator = KVNCoreDataManager::sharedManager().persistentStoreCoordinator();
        coordinator->takeQueryPlans();
        call();
        QHash<QString, QStringList> plans = coordinator->takeQueryPlans();
        plans.removeIf([](const auto& plan) { return !plan.key().contains(QLatin1String("FROM \"KVNEvent\"")); });
        return plans;
    }
};

TEST_F(QueryPlanTest, EveryMonthPeriodAndDayQueryReadsOnlyItsDatesThroughAnIndex)
{
    KVNShiftPattern* pattern = addPattern({QStringLiteral("Early"), QStringLiteral("6:00"), 480});
    addShift(pattern, QDate(2024, 5, 10));
    addNote(QDate(2024, 5, 10), {QStringLiteral("Dentist")});
    addHoliday(QDate(2024, 5, 3));
    KVNUser* person = owner();
    const Date from = localDate(2024, 4, 26);
    const Date to = localDate(2024, 5, 26);
    struct Query {
        const char* name;
        std::function<void()> run;
    };
    const Query queries[] = {
        {"a day's shift", [&] { controller.shiftEventWithUser(person, 2024, 5, 10); }},
        {"a day's note", [&] { controller.noteEventWithUser(person, 2024, 5, 10); }},
        {"a day's holiday", [&] { controller.isHolidayAtYear(2024, 5, 3); }},
        {"the month grid's shifts", [&] { controller.eventsByDayWithUser(person, 0, 2024, 5, 1, 31); }},
        {"the month grid's holidays", [&] { controller.holidayDaysAtYear(2024, 5, 1, 31); }},
        {"a month's shifts", [&] { controller.shiftEventsWithUser(person, 2024, 5); }},
        {"a month's shifts of a pattern", [&] { controller.shiftEventsWithUser(person, pattern, 2024, 5); }},
        {"a month's count of a pattern", [&] { controller.shiftEventCountWithUser(person, pattern, 2024, 5); }},
        {"a period's shifts", [&] { controller.shiftEventsWithUser(person, from, to); }},
        {"a period's shifts of a pattern", [&] { controller.shiftEventsWithUser(person, pattern, from, to); }},
        {"a period's count of a pattern", [&] { controller.shiftEventCountWithUser(person, pattern, from, to); }},
        {"the shifts of the coming days", [&] { controller.shiftEventsWithUser(person, from, 10u); }},
        {"the notes of the coming days", [&] { controller.noteEventsWithUser(person, from, 10u); }},
    };
    for (const Query& query : queries) {
        SCOPED_TRACE(query.name);
        const QHash<QString, QStringList> plans = entryPlansOf(query.run);
        EXPECT_FALSE(plans.isEmpty()) << "the query never reached the file";
        for (auto plan = plans.cbegin(); plan != plans.cend(); ++plan)
            EXPECT_EQ(faultOf(plan.value()), QString()) << plan.key().toStdString();
    }
}

} // namespace
