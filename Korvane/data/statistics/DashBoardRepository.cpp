/*
 * Totals worked shifts and their minutes, per pattern or over a list of events. Both
 * shiftSummaries() overloads hand summaries() one function that counts and one that fetches, by
 * month or by date range, and it applies them to the patterns of the default user's company.
 * Holiday patterns are left out of these totals.
 */
#include "Korvane/data/statistics/DashBoardRepository.h"

#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/store/ScopedReadTransaction.h"

#include <algorithm>

namespace {
// Null means the entry does not count as work: it has no pattern, or a holiday one.
KVNShiftPattern* workingPattern(const KVNEvent* event)
{
    KVNShiftPattern* pattern = event->shiftPattern();
    return pattern && !pattern->isHoliday() ? pattern : nullptr;
}

// A pattern of 540 minutes with a 60-minute break gives 480. Widening first keeps the later
// multiplication and sums in long long.
long long workingMinutes(const KVNShiftPattern& pattern)
{
    return static_cast<long long>(pattern.duration()) - pattern.breakTime();
}
} // namespace

// Members are initialised in the order they are declared, so dataController_ must be declared
// before defaultUser_, which is fetched through it.
DashBoardRepository::DashBoardRepository()
    : dataController_(KVNDataController::dataController()), defaultUser_(dataController_->defaultUser())
{
}

DashBoardRepository::~DashBoardRepository() = default;

void DashBoardRepository::setDataController(std::unique_ptr<KVNDataController> dataController)
{
    dataController_ = std::move(dataController);
}

template <class Count, class Entries>
QList<ShiftSummary> DashBoardRepository::summaries(Count count, Entries entries)
{
    KVNCompany* company = defaultUser_ ? defaultUser_->defaultCompany() : nullptr;
    if (!company)
        return {};
    // The period's counts and entries of every pattern are read as one run.
    const ScopedReadTransaction read(dataController_->managedObjectContext());
    QList<ShiftSummary> result;
    for (KVNShiftPattern* pattern : dataController_->shiftPatternsWithCompany(company)) {
        if (pattern->isHoliday())
            continue;
        // Counting first means entries are fetched only for patterns worked in the period; the
        // others get no summary.
        const int worked = count(pattern);
        if (worked > 0)
            result.append(ShiftSummary(pattern, worked, workingMinutes(*pattern) * entries(pattern).size()));
    }
    return result;
}

QList<ShiftSummary> DashBoardRepository::shiftSummaries(int year, int month)
{
    return summaries(
        [&](KVNShiftPattern* pattern) {
            return dataController_->shiftEventCountWithUser(defaultUser_, pattern, year, month);
        },
        [&](KVNShiftPattern* pattern) {
            return dataController_->shiftEventsWithUser(defaultUser_, pattern, year, month);
        });
}

QList<ShiftSummary> DashBoardRepository::shiftSummaries(Date from, Date to)
{
    return summaries(
        [&](KVNShiftPattern* pattern) {
            return dataController_->shiftEventCountWithUser(defaultUser_, pattern, from, to);
        },
        [&](KVNShiftPattern* pattern) {
            return dataController_->shiftEventsWithUser(defaultUser_, pattern, from, to);
        });
}

// Counts entries rather than distinct dates: two working entries on one date add two.
int countWorkDays(const QList<KVNEvent*>& events)
{
    return int(
        std::count_if(events.begin(), events.end(), [](const KVNEvent* event) { return workingPattern(event); }));
}

long long sumWorkingMinutes(const QList<KVNEvent*>& events)
{
    long long minutes = 0;
    // The minutes come from each entry's pattern, not from the duration stored in the entry
    // itself.
    for (const KVNEvent* event : events) {
        if (const KVNShiftPattern* pattern = workingPattern(event))
            minutes += workingMinutes(*pattern);
    }
    return minutes;
}
