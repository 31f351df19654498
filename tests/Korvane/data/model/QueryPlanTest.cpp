#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a query's search must be bounded by: a date query's own dates (the year of a month
// or a day, or a range of start moments), a from-a-date query's start moment, or, for a query
// of all the entries of one kind, the kind's own key.
enum class Bound { Dates, Start, Person, Holiday };

bool bounds(const QString& constraint, Bound bound)
{
    const auto has = [&](const char* key) { return constraint.contains(QLatin1String(key)); };
    switch (bound) {
    case Bound::Dates: return has("year") || has("startDateTime");
    case Bound::Start: return has("startDateTime");
    case Bound::Person: return has("user=");
    case Bound::Holiday: return has("isHoliday=");
    }
    return false;
}

// What is wrong with SQLite's plan of a query on the entries, or nothing. Each step must
// find its rows through an index with the bound the query needs, and take its order from
// an index.
QString faultOf(const QStringList& steps, Bound bound)
{
    for (const QString& step : steps) {
        if (step.contains(QLatin1String("TEMP B-TREE")))
            return QStringLiteral("sorts in a temporary tree: ") + step;
        if (step.startsWith(QLatin1String("SCAN")))
            return QStringLiteral("reads the whole table: ") + step;
        if (!bounds(step.section(QLatin1Char('('), 1), bound))
            return QStringLiteral("reads more than it needs: ") + step;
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

TEST_F(QueryPlanTest, EveryEntryQueryReadsOnlyItsRowsThroughAnIndexInItsOrder)
{
    KVNShiftPattern* pattern = addPattern({QStringLiteral("Early"), QStringLiteral("6:00"), 480});
    addShift(pattern, QDate(2024, 5, 10));
    addNote(QDate(2024, 5, 10), {QStringLiteral("Dentist")});
    addHoliday(QDate(2024, 5, 3));
    KVNUser* person = owner();
    const Date from = localDate(2024, 4, 26);
    const Date to = localDate(2024, 5, 26);
    struct Query {
        Bound bound;
        const char* name;
        std::function<void()> run;
    };
    const Query queries[] = {
        {Bound::Dates, "a day's shift", [&] { controller.shiftEventWithUser(person, 2024, 5, 10); }},
        {Bound::Dates, "a day's note", [&] { controller.noteEventWithUser(person, 2024, 5, 10); }},
        {Bound::Dates, "a day's holiday", [&] { controller.isHolidayAtYear(2024, 5, 3); }},
        {Bound::Dates, "the month grid's shifts", [&] { controller.eventsByDayWithUser(person, 0, 2024, 5, 1, 31); }},
        {Bound::Dates, "the month grid's holidays", [&] { controller.holidayDaysAtYear(2024, 5, 1, 31); }},
        {Bound::Dates, "a month's shifts", [&] { controller.shiftEventsWithUser(person, 2024, 5); }},
        {Bound::Dates, "a month's shifts of a pattern",
         [&] { controller.shiftEventsWithUser(person, pattern, 2024, 5); }},
        {Bound::Dates, "a month's count of a pattern",
         [&] { controller.shiftEventCountWithUser(person, pattern, 2024, 5); }},
        {Bound::Dates, "a period's shifts", [&] { controller.shiftEventsWithUser(person, from, to); }},
        {Bound::Dates, "a period's shifts of a pattern",
         [&] { controller.shiftEventsWithUser(person, pattern, from, to); }},
        {Bound::Dates, "a period's count of a pattern",
         [&] { controller.shiftEventCountWithUser(person, pattern, from, to); }},
        {Bound::Dates, "the shifts of the coming days", [&] { controller.shiftEventsWithUser(person, from, 10u); }},
        {Bound::Dates, "the notes of the coming days", [&] { controller.noteEventsWithUser(person, from, 10u); }},
        {Bound::Start, "a person's entries from a date on", [&] { controller.allEventsWithUser(person, from); }},
        {Bound::Start, "the holidays from a date on", [&] { controller.holidayEventsFromDay(from); }},
        {Bound::Person, "all of a person's entries", [&] { controller.allEventsWithUser(person); }},
        {Bound::Holiday, "all the holidays", [&] { controller.allHolidayEvents(); }},
    };
    for (const Query& query : queries) {
        SCOPED_TRACE(query.name);
        const QHash<QString, QStringList> plans = entryPlansOf(query.run);
        EXPECT_FALSE(plans.isEmpty()) << "the query never reached the file";
        for (auto plan = plans.cbegin(); plan != plans.cend(); ++plan)
            EXPECT_EQ(faultOf(plan.value(), query.bound), QString()) << plan.key().toStdString();
    }
}

} // namespace
