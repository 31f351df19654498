/*
 * Replaces the stored holiday events with a freshly downloaded calendar and answers day queries on
 * them. An update deletes the present holidays, asks HolidayUtil for the chosen region and, in the
 * block, creates an event for each item with a usable date, saves, and then notifies on the main
 * queue. Deletion and queries share the isHoliday predicate, which keeps other events out of both.
 */
#include "Korvane/data/model/KVNDataController.h"

#include "Korvane/data/holidays/HolidayUtil.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/util/KVNUserMessages.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"

namespace {
constexpr double kHolidayHorizonSeconds = 60 * 86400.0;

EntityPredicate<KVNEvent> holidays()
{
    return KVNEvent::Key::isHoliday == true;
}
} // namespace

// An update is due when no holiday starts 60 days from now or later. On 1 January 2023 the limit
// is 2 March; one stored holiday after it is enough to answer false.
bool KVNDataController::shouldUpdateHolidays()
{
    return UserDefaultsRepository::shared().shouldShowsHolidays()
        && holidayEventsFromDay(Date::now().addingTimeInterval(kHolidayHorizonSeconds)).isEmpty();
}

void KVNDataController::updateHolidays()
{
    // Deleting comes before the check of the setting, so an update with holidays switched off
    // still removes the existing ones.
    deleteAllHolidayEvents();
    const UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    if (!settings.shouldShowsHolidays())
        return;
    // The block runs later on a background queue, so it captures nothing of this controller and
    // makes its own.
    HolidayUtil::getHolidayAtCountry(settings.countryOfHoliday(), [](const auto& items, const auto& error) {
        KVNDataController dataController;
        // After a failure there are no items and the loop does nothing, but the save and the
        // notice below still happen.
        for (const QJsonObject& item : items.value_or(QList<QJsonObject>()))
            dataController.createHolidayEventWithJsonDictionary(item);
        dataController.save();
        // Only this flag travels on to the main queue: items and error are references that may not
        // outlive the block.
        const bool failed = error.has_value();
        DispatchQueue::main().async([failed] {
            NotificationCenter::defaultCenter().post(KVNNotificationUpdateCalendar);
            KVNUserMessages::notice(Bundle::mainBundle().localizedString(
                failed ? QStringLiteral("HolidayUpdateError") : QStringLiteral("HolidayUpdateSuccess")));
        });
    });
}

void KVNDataController::deleteAllHolidayEvents()
{
    const QList<KVNEvent*> events = allHolidayEvents();
    // Waiting for the context keeps the captured reference to the local list valid while the
    // deletions run.
    managedObjectContext()->performAndWait([&] {
        for (KVNEvent* event : events)
            managedObjectContext()->deleteObject(event);
    });
}

KVNEvent* KVNDataController::createHolidayEventWithJsonDictionary(const QJsonObject& item)
{
    // The date is settled before an event is made, so an unusable item leaves no half-filled event
    // in the context.
    const std::optional<QDate> day = HolidayUtil::holidayDateOfItem(item);
    if (!day)
        return nullptr;
    KVNEvent* event = nullptr;
    managedObjectContext()->performAndWait([&] {
        event = createEvent();
        event->setType(KVNEvent::EventTypeHoliday);
        event->setIsHoliday(true);
        event->setUser(defaultUser());
        event->setYear(day->year());
        event->setMonth(day->month());
        event->setDay(day->day());
        event->setNote(item.value("summary").toString());
        event->updateStartDate();
    });
    Log::debug(QStringLiteral("%1 %2").arg(day->toString(Qt::ISODate), item.value("summary").toString()));
    return event;
}

// Two holidays on one day are stored as two events, since creation does not look for an existing
// one; this returns a single event of that day, or null.
KVNEvent* KVNDataController::holidayEventAtYear(int year, int month, int day)
{
    using Key = KVNEvent::Key;
    return fetchEventWithPredicate(holidays() && Key::year == year && Key::month == month && Key::day == day);
}

bool KVNDataController::isHolidayAtYear(int year, int month, int day)
{
    return holidayEventAtYear(year, month, day) != nullptr;
}

// Both ends count, so 10 to 12 covers three days of the one month. The set folds several holidays
// on a day into one entry, and the order of reading does not matter.
QSet<int> KVNDataController::holidayDaysAtYear(int year, int month, int fromDay, int toDay)
{
    using Key = KVNEvent::Key;
    QSet<int> days;
    for (KVNEvent* event :
         fetchEvents(holidays() && Key::year == year && Key::month == month && Key::day >= fromDay && Key::day <= toDay,
                     Order::AsRead))
        days.insert(event->day());
    return days;
}

QList<KVNEvent*> KVNDataController::holidayEventsFromDay(Date date)
{
    return fetchEventsWithPredicate(holidays() && KVNEvent::Key::startDateTime >= date);
}

QList<KVNEvent*> KVNDataController::allHolidayEvents()
{
    return fetchEventsWithPredicate(holidays());
}
