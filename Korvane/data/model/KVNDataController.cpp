/*
 * Creates, changes, finds and deletes calendar entries, shift patterns, users and companies in an
 * object store context. A method picks its context by thread, unless one was given at
 * construction, and reaches the store through onContext, so that the work runs where that context
 * allows it. Saving a context and writing the file are separate steps; saveToPersistentStore does
 * both. Shift entries are made and deleted under one shared lock that also guards a count, by
 * which the plan walk in stampDays learns that its list of entries is out of date. Entry changes
 * may also be passed to the calendar sync manager.
 */
#include "Korvane/data/model/KVNDataController.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/data/util/KVNUserMessages.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "platform/store/ManagedObjectContext.h"

#include <type_traits>

namespace {

const QString kBlackSquares = QStringLiteral("■■■■■■■■■■■■■■■■■");

void logFetchError(const StoreError& error)
{
    Log::warning(QStringLiteral("Coredata ERROR!:%1").arg(error.localizedDescription));
}

void logPatternFetchError(const char* operation, const StoreError& error)
{
    // One arg call fills all four places in a single pass, so a percent sign in the error text is
    // not taken for another place marker.
    Log::warning(QStringLiteral("%1%2/%3 ERROR:%4")
                   .arg(kBlackSquares, QStringLiteral("KVNDataController"), QLatin1String(operation),
                        error.localizedDescription));
}

// Seconds since the reference date, the same scale insertDayEvent uses for startDateTime, so the
// stored times can be compared with each other.
double now()
{
    return Date::now().timeIntervalSinceReferenceDate();
}

// A text as a setter stores it: a null text is no value.
StoreValue text(const QString& value)
{
    return value.isNull() ? StoreValue() : StoreValue(value);
}

using EventKey = KVNEvent::Key;

// Sets neither order nor limit: countOfEventsWithPredicate uses the request as it is, and
// fetchEvents adds a sort when asked for one.
FetchRequest eventRequest(const EntityPredicate<KVNEvent>& predicate)
{
    FetchRequest request(KVNEvent::entityName());
    request.predicate = predicate;
    return request;
}

// Asked once per day cell and per stamp: the keys borrow their literals, so no text is built.
EntityPredicate<KVNEvent> dayPredicate(KVNUser* user, int type, int year, int month, int day)
{
    return EventKey::user == user && EventKey::type == type && EventKey::year == year && EventKey::month == month
        && EventKey::day == day;
}

// Gives null both when nothing matches and when the fetch fails; only the log tells the two apart.
// The request has no sort, so among several matches the store's reading order decides. It does not
// switch queues itself: callers wrap it in onContext.
template <class T>
T* firstObject(ManagedObjectContext* context, const EntityPredicate<T>& predicate)
{
    FetchRequest request(T::entityName());
    request.predicate = predicate;
    request.fetchLimit = 1;
    StoreError error;
    const auto objects = context->executeFetchRequest(request, &error);
    if (!objects)
        logFetchError(error);
    return objects && !objects->isEmpty() ? static_cast<T*>(objects->first()) : nullptr;
}

} // namespace

std::unique_ptr<KVNDataController> KVNDataController::dataController()
{
    return std::make_unique<KVNDataController>();
}

// No context is fixed here, so managedObjectContext() chooses one by thread at each call.
KVNDataController::KVNDataController() : calSyncManager_(&KVNCalSyncManager::sharedManager()) {}

// Binds the controller to one context whatever thread it is used from. The context is not owned:
// setRepetitionShiftFrom passes one from its own stack, and it has to outlive the controller.
KVNDataController::KVNDataController(ManagedObjectContext* context) : KVNDataController()
{
    context_ = context;
}

// A context given at construction wins. Without one, the answer depends on the calling thread: the
// main context on the main queue, the background context elsewhere. Code that hands work to
// another queue must therefore ask before it switches, as saveAsync does.
ManagedObjectContext* KVNDataController::managedObjectContext() const
{
    if (context_)
        return context_;
    KVNCoreDataManager& manager = KVNCoreDataManager::sharedManager();
    return DispatchQueue::main().isCurrent() ? manager.managedObjectContext()
                                             : manager.managedObjectContextForBackground();
}

// One mutex for all controllers, since a fill and an edit on the main thread use different ones.
// It is recursive because holders call methods that lock again: updateOrCreateShiftEventWithUser
// holds it while createShiftEventWithUser takes it a second time.
std::recursive_mutex& KVNDataController::shiftWriteMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// A plain integer, so it is read and raised with shiftWriteMutex() held. It goes up when an entry
// is made or deleted, not when one is changed. If stampDays last saw 5 and an erase makes it 6,
// the walk drops its prepared list and looks up each remaining day by itself.
quint64& KVNDataController::shiftWriteCount()
{
    static quint64 count = 0;
    return count;
}

// Runs work on the context's queue and hands back its result. Calls may nest, as when defaultUser
// calls createUser inside its own block. Work captures by reference in most callers, which is
// sound because the call does not return before work has finished.
template <class Work>
auto KVNDataController::onContext(Work&& work) -> decltype(work())
{
    ManagedObjectContext* context = managedObjectContext();
    // A main-queue context gets no queue switch: the work runs inline on the calling thread.
    if (context->concurrencyType() == ManagedObjectContext::ConcurrencyType::MainQueue)
        return work();
    // A void result cannot be kept in a variable, so this case needs a branch of its own, chosen
    // at compile time.
    if constexpr (std::is_void_v<decltype(work())>) {
        context->performAndWait(work);
    } else {
        // The block fills this from the context's queue, so the result type must be
        // default-constructible and assignable.
        decltype(work()) result{};
        context->performAndWait([&] { result = work(); });
        return result;
    }
}

// Numbers the objects from 0 without gaps in the order of the list: C, A, B become 0, 1, 2. The
// list must hold no null pointer. Whatever else is pending in the context is saved along with the
// positions.
template <class Positioned>
void KVNDataController::savePositionsInListOrder(const QList<Positioned*>& objects)
{
    onContext([&] {
        for (qsizetype i = 0; i < objects.size(); ++i)
            objects[i]->setPosition(static_cast<int>(i));
    });
    saveContext();
}

// ---- Saving ----------------------------------------------------------------------

void KVNDataController::save()
{
    // The test and the save share one block, so nothing else on the context's queue can come
    // between them. With no changes pending, the save is skipped.
    onContext([this] {
        if (managedObjectContext()->hasChanges())
            saveContext();
    });
}

// The controller's own context is saved first, so that its changes are there for the manager to
// write. A failure of that first save is only logged; the returned value reports the manager's
// write.
bool KVNDataController::saveToPersistentStore(const QString& notSavedText)
{
    save();
    if (KVNCoreDataManager::sharedManager().saveContextToPersistentStore())
        return true;
    // With an empty text the user is told nothing, and the caller has only the returned false to
    // go by.
    if (!notSavedText.isEmpty())
        KVNUserMessages::error(notSavedText);
    return false;
}

void KVNDataController::saveAsync()
{
    // The context is picked here, on the caller's thread, and captured by itself without the
    // controller, so the controller may be gone when the block runs. The context may not.
    ManagedObjectContext* context = managedObjectContext();
    context->perform([context] {
        StoreError error;
        if (context->hasChanges() && !context->save(&error))
            Log::warning(error.localizedDescription);
    });
}

// Saves without asking whether anything changed; save() is the variant that asks. An error is
// logged and not reported to the caller.
void KVNDataController::saveContext()
{
    onContext([this] {
        StoreError error;
        if (!managedObjectContext()->save(&error))
            Log::warning(error.localizedDescription);
    });
}

// ---- Entries: creating and changing -------------------------------------------------

KVNEvent* KVNDataController::createEvent()
{
    // The new entry has no type, user or day yet, and it is not saved: both are left to the
    // caller.
    return onContext([this] {
        auto* event = managedObjectContext()->insertNewObject<KVNEvent>(KVNEvent::entityName());
        event->setCreateDate(now());
        // Copied instead of reading the clock again, so a fresh entry has equal creation and
        // update times.
        event->setUpdateDate(event->createDate());
        event->setGoogleSyncDate(0);
        return event;
    });
}

KVNEvent* KVNDataController::createShiftEventWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month,
                                                      int day)
{
    return createShiftEventWithUser(user, shiftPattern, year, month, day, true);
}

KVNEvent* KVNDataController::createShiftEventWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month,
                                                      int day, bool sync)
{
    // Held until createDayEvent has saved, so a plan walk waiting for the lock finds the entry
    // already in place and the count already raised.
    const std::lock_guard lock(shiftWriteMutex());
    ++shiftWriteCount();
    const auto [start, values] = onContext([&] {
        // Start time, key and duration are read under one lock, so they describe the same state of
        // the pattern. A null pattern gives an entry without a pattern and with duration 0.
        const auto patternLock = managedObjectContext()->scopedLock();
        return std::pair(KVNEvent::startTimeOf(KVNEvent::EventTypeShift, shiftPattern),
                         shiftValues(shiftPattern, shiftPattern ? shiftPattern->duration() : 0));
    });
    return createDayEvent(KVNEvent::EventTypeShift, user, year, month, day, sync, start, values);
}

KVNEvent* KVNDataController::createNoteEventWithUser(KVNUser* user, int year, int month, int day, int iconType,
                                                     const QString& icon, int iconType2, const QString& icon2,
                                                     const QString& note, bool sync)
{
    using Slot = KVNEvent::Slot;
    // A note covers the whole day: 24 × 60 = 1440 minutes, with the all-day flag set.
    const SlotValues values{{Slot::duration, qint64(1440)}, {Slot::isAllday, qint64(1)},
                            {Slot::icon, text(icon)},       {Slot::iconType, qint64(iconType)},
                            {Slot::icon2, text(icon2)},     {Slot::iconType2, qint64(iconType2)},
                            {Slot::note, text(note)}};
    // Unlike shift entries, notes take no shift-write lock and leave the count alone, because the
    // plan walk lists shift entries only.
    return createDayEvent(KVNEvent::EventTypeNote, user, year, month, day, sync, {}, values);
}

// The pattern is stored by its primary key, with an empty value for none. Nothing here depends on
// the day or the user, which lets stampDays build the values once per pattern and reuse them for
// each new day.
SlotValues KVNDataController::shiftValues(const KVNShiftPattern* shiftPattern, int duration)
{
    using Slot = KVNEvent::Slot;
    return {{Slot::shiftPattern, shiftPattern ? StoreValue(shiftPattern->primaryKey()) : StoreValue()},
            {Slot::duration, qint64(duration)},
            {Slot::isAllday, qint64(0)}};
}

// Inserts the entry as plain values and returns its key without fetching an object, which spares
// stampDays that cost on days without a mirror. It neither locks, counts nor saves, and it has to
// run on the context's queue; the callers see to all of that. The values come in as a copy because
// the day's own slots are appended to them.
qint64 KVNDataController::insertDayEvent(int type, KVNUser* user, int year, int month, int day,
                                         KVNEvent::TimeOfDay start, SlotValues values)
{
    using Slot = KVNEvent::Slot;
    // Read once, so createDate and updateDate are equal.
    const double created = now();
    const SlotValue dayValues[] = {
        {Slot::type, qint64(type)},  {Slot::user, user ? StoreValue(user->primaryKey()) : StoreValue()},
        {Slot::year, qint64(year)},  {Slot::month, qint64(month)},
        {Slot::day, qint64(day)},    {Slot::createDate, created},
        {Slot::updateDate, created}, {Slot::googleSyncDate, 0.0}};
    values.append(dayValues, qsizetype(std::size(dayValues)));
    // When no moment can be formed for this day and time, the slot is left out and the entry is
    // still inserted.
    if (const auto moment = KVNEvent::startDateOn(year, month, day, start))
        values.append({Slot::startDateTime, moment->timeIntervalSinceReferenceDate()});
    return managedObjectContext()->insertNewObjectValues(KVNEvent::entityName(), values);
}

KVNEvent* KVNDataController::createDayEvent(int type, KVNUser* user, int year, int month, int day, bool sync,
                                            KVNEvent::TimeOfDay start, const SlotValues& values)
{
    // Insertion and lookup share one block; the key just returned is turned into the object that
    // the mirror and the caller need.
    KVNEvent* event = onContext([&] {
        const qint64 created = insertDayEvent(type, user, year, month, day, start, values);
        return static_cast<KVNEvent*>(managedObjectContext()->existingObject(KVNEvent::entityName(), created));
    });
    // The mirror is made at once so that its identifier is saved with the entry.
    if (sync && calSyncManager_->shouldSync())
        calSyncManager_->createCalEventWithKVNEvent(event);
    save();
    return event;
}

KVNEvent* KVNDataController::createNoteEventWithUser(KVNUser* user, int year, int month, int day, int iconType,
                                                     const QString& icon, const QString& note, bool sync)
{
    // QString() is null, so text() stores the second icon as no value, while its type is stored as
    // 0.
    return createNoteEventWithUser(user, year, month, day, iconType, icon, 0, QString(), note, sync);
}

void KVNDataController::updateEvent(KVNEvent* event)
{
    if (!event)
        return;
    // The mirror is updated on the sync manager's queue, possibly after this method has returned.
    // The flag tells setRepetitionShiftFrom to wait for that queue and save once more before its
    // temporary context goes.
    if (calSyncManager_->shouldSync()) {
        calSyncManager_->updateOrCreateCalEventWithKVNEvent(event);
        mirrorsQueued_ = true;
    }
    onContext([&] { event->setUpdateDate(now()); });
    save();
}

// Makes the entry follow the given pattern; with null it keeps its day but has no pattern and
// duration 0. No entry appears or disappears, so the shift-write count stays as it is and a
// running walk may go on using its list.
void KVNDataController::updateShiftEvent(KVNEvent* event, KVNShiftPattern* shiftPattern)
{
    if (!event)
        return;
    onContext([&] {
        // Keeps the three changes together for other threads that use this context.
        // updateStartDate comes last, once the new pattern is set.
        const auto lock = managedObjectContext()->scopedLock();
        event->setShiftPattern(shiftPattern);
        event->setDuration(shiftPattern ? shiftPattern->duration() : 0);
        event->updateStartDate();
    });
    updateEvent(event);
}

void KVNDataController::updateOrCreateShiftEventWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year,
                                                         int month, int day)
{
    // Covers the lookup as well as the write. Without it, two threads could both find the day
    // empty and each create an entry for it.
    const std::lock_guard lock(shiftWriteMutex());
    if (KVNEvent* event = shiftEventWithUser(user, year, month, day))
        updateShiftEvent(event, shiftPattern);
    else
        createShiftEventWithUser(user, shiftPattern, year, month, day);
}

void KVNDataController::deleteEvent(KVNEvent* event)
{
    if (!event)
        return;
    const std::lock_guard lock(shiftWriteMutex());
    // Raised for notes too, as the type is not checked. For a running walk this costs extra
    // lookups and nothing else.
    ++shiftWriteCount();
    // Queued whether or not this context knows a mirror yet: mirror work queued earlier
    // may be making one, and the removal runs after it.
    if (calSyncManager_->shouldSync())
        onContext([&] { calSyncManager_->removeCalEventWithKVNEvent(event); });
    // Comes after the mirror call, which is still handed a live entry. Callers must not use the
    // pointer once this method returns.
    onContext([&] { managedObjectContext()->deleteObject(event); });
    saveContext();
}

void KVNDataController::deleteShiftEventWithUser(KVNUser* user, int year, int month, int day)
{
    // Keeps another holder of the lock from deleting the entry between the lookup and the
    // deletion.
    const std::lock_guard lock(shiftWriteMutex());
    if (KVNEvent* event = shiftEventWithUser(user, year, month, day))
        deleteEvent(event);
}

void KVNDataController::deleteShiftEventsWithUser(KVNUser* user, int year, int month)
{
    // The list is complete before the first deletion, so removing entries does not disturb the
    // loop. Each deletion locks and saves by itself: 20 entries mean 20 saves.
    for (KVNEvent* event : shiftEventsWithUser(user, year, month))
        deleteEvent(event);
}

// ---- Entries: queries ---------------------------------------------------------------

KVNEvent* KVNDataController::fetchSingleEvent(const EntityPredicate<KVNEvent>& predicate)
{
    return onContext([&] { return firstObject<KVNEvent>(managedObjectContext(), predicate); });
}

KVNEvent* KVNDataController::fetchEventWithPredicate(const EntityPredicate<KVNEvent>& predicate)
{
    return fetchSingleEvent(predicate);
}

QList<KVNEvent*> KVNDataController::fetchEventsWithPredicate(const EntityPredicate<KVNEvent>& predicate)
{
    return fetchEvents(predicate, Order::ByStart);
}

// A failed fetch is logged and returns an empty list, which callers cannot tell from no match.
QList<KVNEvent*> KVNDataController::fetchEvents(const EntityPredicate<KVNEvent>& predicate, Order order)
{
    return onContext([&] {
        FetchRequest request = eventRequest(predicate);
        // AsRead skips the sort for callers that file the entries by day, such as stampDays and
        // eventsByDayWithUser.
        if (order == Order::ByStart)
            request.sortDescriptors = {EventKey::startDateTime.ascending()};
        StoreError error;
        const auto objects = managedObjectContext()->executeFetchRequest(request, &error);
        if (!objects) {
            logFetchError(error);
            return QList<KVNEvent*>();
        }
        return objectsCast<KVNEvent>(*objects);
    });
}

int KVNDataController::countOfEventsWithPredicate(const EntityPredicate<KVNEvent>& predicate)
{
    return onContext([&] {
        StoreError error;
        // Asks the store for the number alone, without fetching entries. A negative count signals
        // failure and is returned as 0.
        const qint64 count = managedObjectContext()->countForFetchRequest(eventRequest(predicate), &error);
        if (count < 0) {
            logFetchError(error);
            return 0;
        }
        return static_cast<int>(count);
    });
}

KVNEvent* KVNDataController::shiftEventWithUser(KVNUser* user, int year, int month, int day)
{
    return fetchSingleEvent(dayPredicate(user, KVNEvent::EventTypeShift, year, month, day));
}

KVNEvent* KVNDataController::noteEventWithUser(KVNUser* user, int year, int month, int day)
{
    return fetchSingleEvent(dayPredicate(user, KVNEvent::EventTypeNote, year, month, day));
}

// Both fromDay and toDay are included, and a day without an entry is absent from the result. One
// query thus replaces a lookup for each day.
QHash<int, KVNEvent*> KVNDataController::eventsByDayWithUser(KVNUser* user, int type, int year, int month, int fromDay,
                                                             int toDay)
{
    // Unsorted, as the one-day query: the days' entries come in the order it reads them.
    const QList<KVNEvent*> events = fetchEvents(EventKey::user == user && EventKey::type == type
                                                    && EventKey::year == year && EventKey::month == month
                                                    && EventKey::day >= fromDay && EventKey::day <= toDay,
                                                Order::AsRead);
    return onContext([&] {
        QHash<int, KVNEvent*> byDay;
        for (KVNEvent* event : events) {
            // The first entry read for a day wins, in line with the one-day query, which stops at
            // its first match. Entries for days 3, 3 and 5 give two results, and the second one
            // for day 3 is passed over.
            if (!byDay.contains(event->day()))
                byDay.insert(event->day(), event);
        }
        return byDay;
    });
}

QList<KVNEvent*> KVNDataController::allEventsWithUser(KVNUser* user)
{
    return fetchEventsWithPredicate(EventKey::user == user && EventKey::type != int(KVNEvent::EventTypeHoliday));
}

QList<KVNEvent*> KVNDataController::allEventsWithUser(KVNUser* user, Date fromDate)
{
    // An entry that starts exactly at fromDate is included.
    return fetchEventsWithPredicate(EventKey::user == user && EventKey::type != int(KVNEvent::EventTypeHoliday)
                                    && EventKey::startDateTime >= fromDate);
}

QList<KVNEvent*> KVNDataController::shiftEventsWithUser(KVNUser* user, int year, int month)
{
    return fetchEventsWithPredicate(EventKey::user == user && EventKey::type == int(KVNEvent::EventTypeShift)
                                    && EventKey::year == year && EventKey::month == month);
}

QList<KVNEvent*> KVNDataController::shiftEventsWithUser(KVNUser* user, Date fromDate, Date toDate)
{
    // The start is included and the end is not, so adjoining ranges share no entry: one that
    // starts exactly at the boundary belongs to the later range.
    return fetchEventsWithPredicate(EventKey::user == user && EventKey::type == int(KVNEvent::EventTypeShift)
                                    && EventKey::startDateTime >= fromDate && EventKey::startDateTime < toDate);
}

QList<KVNEvent*> KVNDataController::shiftEventsWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year,
                                                        int month)
{
    return fetchEventsWithPredicate(EventKey::shiftPattern == shiftPattern && EventKey::user == user
                                    && EventKey::type == int(KVNEvent::EventTypeShift) && EventKey::year == year
                                    && EventKey::month == month);
}

QList<KVNEvent*> KVNDataController::shiftEventsWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, Date fromDate,
                                                        Date toDate)
{
    return fetchEventsWithPredicate(EventKey::shiftPattern == shiftPattern && EventKey::user == user
                                    && EventKey::type == int(KVNEvent::EventTypeShift)
                                    && EventKey::startDateTime >= fromDate && EventKey::startDateTime < toDate);
}

namespace {

// Here the ends are the other way round from the two-date queries: an entry exactly at fromDate is
// left out and one exactly at the end is included. The length is counted in seconds, so 7 days are
// 604800 of them, whatever the clocks do in between. The factor 86400.0 makes the product a
// double, which keeps it from wrapping as an unsigned would.
EntityPredicate<KVNEvent> daysWindow(KVNUser* user, int type, Date fromDate, unsigned days)
{
    const Date toDate = fromDate.addingTimeInterval(days * 86400.0);
    return EventKey::user == user && EventKey::type == type && EventKey::startDateTime > fromDate
        && EventKey::startDateTime <= toDate;
}

} // namespace

QList<KVNEvent*> KVNDataController::shiftEventsWithUser(KVNUser* user, Date fromDate, unsigned days)
{
    return fetchEventsWithPredicate(daysWindow(user, KVNEvent::EventTypeShift, fromDate, days));
}

QList<KVNEvent*> KVNDataController::noteEventsWithUser(KVNUser* user, Date fromDate, unsigned days)
{
    return fetchEventsWithPredicate(daysWindow(user, KVNEvent::EventTypeNote, fromDate, days));
}

QList<KVNEvent*> KVNDataController::shiftEventsWithShiftPattern(KVNShiftPattern* shiftPattern)
{
    // Filters by neither user nor type, because deleteShiftPattern and updateShiftPattern have to
    // reach the entries of all users.
    return fetchEventsWithPredicate(EventKey::shiftPattern == shiftPattern);
}

int KVNDataController::shiftEventCountWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, int year, int month)
{
    // The conditions match those of the listing method with the same arguments, so keep the two in
    // step if either changes.
    return countOfEventsWithPredicate(EventKey::shiftPattern == shiftPattern && EventKey::user == user
                                      && EventKey::type == int(KVNEvent::EventTypeShift) && EventKey::year == year
                                      && EventKey::month == month);
}

int KVNDataController::shiftEventCountWithUser(KVNUser* user, KVNShiftPattern* shiftPattern, Date fromDate, Date toDate)
{
    return countOfEventsWithPredicate(EventKey::shiftPattern == shiftPattern && EventKey::user == user
                                      && EventKey::type == int(KVNEvent::EventTypeShift)
                                      && EventKey::startDateTime >= fromDate && EventKey::startDateTime < toDate);
}

// ---- Shift patterns ------------------------------------------------------------------

KVNShiftPattern* KVNDataController::createShiftPattern()
{
    // Sets starting values but neither company, name nor position, and does not save. The colour
    // is stored without a leading "#", the form storedHex produces. The UUID is what lets a fill
    // find the pattern again from another context.
    return onContext([this] {
        auto* pattern = managedObjectContext()->insertNewObject<KVNShiftPattern>(KVNShiftPattern::entityName());
        pattern->setStartTimeString(QStringLiteral("10:00"));
        pattern->setDuration(60);
        pattern->setBreakTime(0);
        pattern->setFontColorHex(QStringLiteral("000000"));
        pattern->setUuid(UUID().uuidString());
        return pattern;
    });
}

FetchRequest KVNDataController::fetchRequestForShiftPatternsWithCompany(KVNCompany* company) const
{
    FetchRequest request(KVNShiftPattern::entityName());
    request.predicate = KVNShiftPattern::Key::company == company;
    // moveShirtPatternFromIndex takes its indexes from this order, so the list must come sorted by
    // position.
    request.sortDescriptors = {KVNShiftPattern::Key::position.ascending()};
    return request;
}

QList<KVNShiftPattern*> KVNDataController::shiftPatternsWithCompany(KVNCompany* company)
{
    return onContext([&] {
        StoreError error;
        const auto objects = managedObjectContext()->executeFetchRequest(
            fetchRequestForShiftPatternsWithCompany(company), &error);
        if (!objects) {
            logPatternFetchError("shiftPatternsWithCompany:", error);
            return QList<KVNShiftPattern*>();
        }
        return objectsCast<KVNShiftPattern>(*objects);
    });
}

// Covers the patterns of all companies, in no set order.
QList<KVNShiftPattern*> KVNDataController::allShiftPatterns()
{
    return onContext([&] {
        StoreError error;
        const auto objects = managedObjectContext()->executeFetchRequest(FetchRequest(KVNShiftPattern::entityName()),
                                                                         &error);
        if (!objects) {
            logPatternFetchError("allShiftPatterns", error);
            return QList<KVNShiftPattern*>();
        }
        return objectsCast<KVNShiftPattern>(*objects);
    });
}

KVNShiftPattern* KVNDataController::shiftPatternWithUUID(const QString& uuid)
{
    return onContext(
        [&] { return firstObject<KVNShiftPattern>(managedObjectContext(), KVNShiftPattern::Key::uuid == uuid); });
}

bool KVNDataController::isShiftPatternUsed(KVNShiftPattern* shiftPattern)
{
    return countOfEventsWithPredicate(EventKey::shiftPattern == shiftPattern) > 0;
}

// toIndex is a place in the list after the pattern has been taken out. Moving 0 to 2 in A, B, C, D
// leaves B, C, D and then gives B, C, A, D.
void KVNDataController::moveShirtPatternFromIndex(unsigned fromIndex, unsigned toIndex, KVNCompany* company)
{
    QList<KVNShiftPattern*> patterns = shiftPatternsWithCompany(company);
    // Also catches an empty list, where no index is valid.
    if (fromIndex >= static_cast<unsigned>(patterns.size()))
        return;
    KVNShiftPattern* moved = patterns.takeAt(fromIndex);
    // A target past the end is cut back to the list's size, which appends the pattern.
    patterns.insert(std::min<qsizetype>(toIndex, patterns.size()), moved);
    resetShiftPatternPositionWithShiftPatterns(patterns);
}

void KVNDataController::resetShiftPatternPositionWithShiftPatterns(const QList<KVNShiftPattern*>& shiftPatterns)
{
    savePositionsInListOrder(shiftPatterns);
}

void KVNDataController::deleteShiftPattern(KVNShiftPattern* shiftPattern)
{
    if (!shiftPattern)
        return;
    // Read before the deletion, since the pattern should not be asked for anything afterwards.
    KVNCompany* company = onContext([&] { return shiftPattern->company(); });
    // The entries go one by one through deleteEvent, so their mirrors are removed and the
    // shift-write count rises with them.
    for (KVNEvent* event : shiftEventsWithShiftPattern(shiftPattern))
        deleteEvent(event);
    onContext([&] { managedObjectContext()->deleteObject(shiftPattern); });
    // Closes the gap in the order: with position 1 gone, 0, 2, 3 become 0, 1, 2. Renumbering saves
    // the context and the deletion with it; without a company, save() does that.
    if (company)
        resetShiftPatternPositionWithShiftPatterns(shiftPatternsWithCompany(company));
    else
        save();
}

void KVNDataController::updateShiftPattern(KVNShiftPattern* shiftPattern)
{
    // Entries carry their own copy of the duration and start, so a changed pattern reaches them
    // only by being applied again.
    for (KVNEvent* event : shiftEventsWithShiftPattern(shiftPattern))
        updateShiftEvent(event, shiftPattern);
    // Needed for a pattern without entries: the loop then saves nothing, and the pattern's own
    // changes would stay pending.
    save();
}

// ---- Persons and companies --------------------------------------------------------------

KVNCompany* KVNDataController::createCompany()
{
    return onContext([this] {
        auto* company = managedObjectContext()->insertNewObject<KVNCompany>(KVNCompany::entityName());
        company->setUuid(UUID().uuidString());
        return company;
    });
}

KVNCompany* KVNDataController::createCompanyWithUser(KVNUser* user)
{
    return onContext([&] {
        KVNCompany* company = createCompany();
        // The two parts are joined without a separator, so any space has to come from the
        // localized text. The company is not saved here.
        company->setName(user->name() + Bundle::mainBundle().localizedString(QStringLiteral("default_company_name")));
        user->setDefaultCompany(company);
        return company;
    });
}

KVNCompany* KVNDataController::companyWithUUID(const QString& uuid)
{
    return onContext([&] { return firstObject<KVNCompany>(managedObjectContext(), KVNCompany::Key::uuid == uuid); });
}

KVNUser* KVNDataController::createUser()
{
    KVNUser* user = onContext([this] {
        auto* created = managedObjectContext()->insertNewObject<KVNUser>(KVNUser::entityName());
        created->setName(Bundle::mainBundle().localizedString(QStringLiteral("OwnerName")));
        // The cast comes before the subtraction, so a count of 0 gives -1 and not a huge unsigned
        // number. defaultUser and addUserWithName set the position again afterwards.
        created->setPosition(static_cast<int>(userCount()) - 1);
        created->setUuid(UUID().uuidString());
        return created;
    });
    saveContext();
    return user;
}

// Returns the owner and creates one when none is found, together with a company of its own.
// createUser saves before the flag, position and company are set, so these wait for the next save.
KVNUser* KVNDataController::defaultUser()
{
    return onContext([this] {
        if (auto* owner = firstObject<KVNUser>(managedObjectContext(), KVNUser::Key::isDefault == true))
            return owner;
        KVNUser* owner = createUser();
        owner->setIsDefault(true);
        owner->setPosition(0);
        createCompanyWithUser(owner);
        return owner;
    });
}

KVNUser* KVNDataController::userWithUUID(const QString& uuid)
{
    return onContext([&] { return firstObject<KVNUser>(managedObjectContext(), KVNUser::Key::uuid == uuid); });
}

QList<KVNUser*> KVNDataController::allUsers()
{
    return onContext([this] {
        FetchRequest request(KVNUser::entityName());
        request.sortDescriptors = {KVNUser::Key::position.ascending()};
        StoreError error;
        const auto objects = managedObjectContext()->executeFetchRequest(request, &error);
        if (!objects) {
            logFetchError(error);
            // A failed fetch falls back to the default user, whereas a fetch that succeeds without
            // a match returns an empty list.
            return QList<KVNUser*>{defaultUser()};
        }
        return objectsCast<KVNUser>(*objects);
    });
}

unsigned KVNDataController::userCount()
{
    return onContext([this] {
        StoreError error;
        const qint64 count = managedObjectContext()->countForFetchRequest(FetchRequest(KVNUser::entityName()), &error);
        if (count < 0) {
            logFetchError(error);
            return 0u;
        }
        return static_cast<unsigned>(count);
    });
}

KVNUser* KVNDataController::addUserWithName(const QString& name)
{
    KVNUser* user = createUser();
    onContext([&] {
        user->setName(name);
        // createUser has already inserted and saved this user, so the count includes it: as the
        // third user it gets 3 - 1 = 2, the last place.
        user->setPosition(static_cast<int>(userCount()) - 1);
        KVNUser* owner = defaultUser();
        // An added user shares the owner's company instead of getting a new one.
        user->setDefaultCompany(owner ? owner->defaultCompany() : nullptr);
    });
    saveContext();
    return user;
}

void KVNDataController::updateUserOrder(const QList<KVNUser*>& users)
{
    savePositionsInListOrder(users);
}

void KVNDataController::deleteUser(KVNUser* user)
{
    if (!user)
        return;
    onContext([&] { managedObjectContext()->deleteObject(user); });
    saveContext();
}
