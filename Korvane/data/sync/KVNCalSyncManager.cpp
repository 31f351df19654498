/*
 * Turns shift and note entries into events of a device calendar and records each event's
 * identifier on its entry and in mirrorOfEntry_. Creates, queued updates and bulk syncs meet in
 * saveMirror, which finds or makes the event; saveEKEvent then fills, saves and links it. The
 * target comes from resolveSyncCalendar, which works on a SyncSettings snapshot and may send a
 * corrected target back to the main thread. Removal goes by identifier, so it still works once the
 * entry is gone. Bulk runs save without committing and end in one commitStore, with storeMutex_
 * held throughout.
 */
#include "Korvane/data/sync/KVNCalSyncManager.h"

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/util/KVNUserMessages.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/system/ScopedBackgroundTask.h"

#include <QDateTime>
#include <QSet>

namespace {

// Limits only what a bulk sync rewrites; unSyncEvents has no such limit and covers older entries
// too.
constexpr int kSyncDaysBack = 30;

QString describe(const std::optional<Date>& moment)
{
    if (!moment)
        return QStringLiteral("(null)");
    return QDateTime::fromMSecsSinceEpoch(qint64(moment->timeIntervalSince1970() * 1000), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

// "title start end identifier", as every mirror log line carries them.
QString describe(const CalendarEvent& event)
{
    // The arg call with several values fills all places in one pass, so a title that itself
    // contains "%2" is logged as it stands.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(event.title(), describe(event.startDate()), describe(event.endDate()), event.eventIdentifier());
}

QString describe(const std::optional<EventCalendar>& calendar)
{
    return calendar ? QStringLiteral("%1 (%2)").arg(calendar->title(), calendar->calendarIdentifier())
                    : QStringLiteral("(null)");
}

bool isOwners(KVNEvent* event)
{
    // An entry without a user counts as not the owner's and is left alone.
    const KVNUser* user = event->user();
    return user && user->isDefault();
}

// Whether an entry without a mirror gets one: a note only while notes are mirrored (a
// note's mirror that exists is kept up to date whatever the setting).
bool getsNewMirror(KVNEvent* event, bool notesMirrored)
{
    return event->type() != KVNEvent::EventTypeNote || notesMirrored;
}

// Settings belong to the main thread; work elsewhere hands its changes over.
void onMainThread(std::function<void()> work)
{
    // Queued rather than waited for: resolveSyncCalendar gets here holding storeMutex_, and the
    // main thread may itself be waiting for that mutex, so blocking could deadlock.
    if (DispatchQueue::main().isCurrent())
        work();
    else
        DispatchQueue::main().async(std::move(work));
}

// What the user reads when mirroring stops because its calendar has gone.
QString calendarGoneNotice(const std::optional<QString>& calendarName)
{
    const Bundle& bundle = Bundle::mainBundle();
    return calendarName ? bundle.localizedString(QStringLiteral("CalSyncCalendarGone")).arg(*calendarName)
                        : bundle.localizedString(QStringLiteral("CalSyncCalendarGoneUnnamed"));
}

void deliver(const KVNCalSyncManager::Completion& completion, std::optional<QString> error)
{
    // Posted even when already on the main thread, so a completion runs only after the current
    // main-queue work has returned.
    if (completion)
        DispatchQueue::main().async([completion, error] { completion(error); });
}

} // namespace

KVNCalSyncManager::SyncSettings KVNCalSyncManager::SyncSettings::current()
{
    const UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    // The values fill SyncSettings in the order its fields are declared. The last three are all
    // bool, so a swapped pair would still compile.
    return {settings.calSyncCalendarID(), settings.calSyncCalendarName(), settings.calSyncUseAlarm(),
            settings.calSyncAsAllDay(), settings.syncMemoToCal()};
}

KVNCalSyncManager& KVNCalSyncManager::sharedManager()
{
    static KVNCalSyncManager manager;
    return manager;
}

// syncQueue_ is the last member declared and therefore the first destroyed, while the mutex, the
// links and the store that its work uses still exist. Keep it last.
KVNCalSyncManager::KVNCalSyncManager() : syncQueue_(QStringLiteral("KVNCalSyncManager.sync"))
{
    // Made first, so it is gone last: work still queued at exit may save the store.
    KVNCoreDataManager::sharedManager();
}

// The queue finishes what is queued before the event store goes.
KVNCalSyncManager::~KVNCalSyncManager() = default;

// The reference is good only while storeMutex_ is held: granted access replaces the store object.
EventStore& KVNCalSyncManager::eventStore()
{
    if (!eventStore_)
        eventStore_ = std::make_unique<EventStore>();
    return *eventStore_;
}

bool KVNCalSyncManager::shouldSync() const
{
    // Of the methods here only syncAllEventsWithBlock asks this; syncEventsWithBlock and the
    // single-entry methods go ahead without it.
    return UserDefaultsRepository::shared().useCalSync();
}

bool KVNCalSyncManager::isAuthorized() const
{
    return EventStore::authorizationStatus() == AuthorizationStatus::FullAccess;
}

void KVNCalSyncManager::getAuthorizationWithBlock(AuthorizationCompletion completion)
{
    if (isAuthorized()) {
        if (completion)
            completion(true, std::nullopt);
        return;
    }
    std::lock_guard lock(storeMutex_);
    eventStore().requestFullAccessToEvents([this, completion](bool granted, std::optional<QString> error) {
        if (granted) {
            Log::debug(QStringLiteral("requestAccessToEntityType YES"));
            // A fresh store sees the calendars that access has just made visible.
            auto fresh = std::make_unique<EventStore>();
            // Taken here because the answer may arrive on another thread after the outer lock is
            // gone. The new store is built beforehand, so the mutex covers only the swap.
            std::lock_guard lock(storeMutex_);
            eventStore_ = std::move(fresh);
        } else {
            Log::debug(QStringLiteral("requestAccessToEntityType NO"));
        }
        if (error)
            Log::warning(*error);
        if (completion)
            DispatchQueue::main().async([completion, granted, error] { completion(granted, error); });
    });
}

std::vector<EventCalendar> KVNCalSyncManager::editableCalendars()
{
    std::lock_guard lock(storeMutex_);
    eventStore().refreshSourcesIfNecessary();
    std::vector<EventCalendar> editable;
    for (const EventCalendar& calendar : eventStore().calendars())
        if (calendar.allowsContentModifications())
            editable.push_back(calendar);
    return editable;
}

std::optional<EventCalendar> KVNCalSyncManager::createNewCalendar(const QString& title, const QColor& color,
                                                                  const std::optional<CalendarSource>& source,
                                                                  QString* error)
{
    std::lock_guard lock(storeMutex_);
    EventCalendar calendar = EventCalendar::newCalendar();
    calendar.setTitle(title);
    // The name has the form #rrggbb without alpha: red 255, green 128, blue 0 gives "#ff8000",
    // stored as "#FF8000".
    calendar.setColor(color.name().toUpper());
    if (source) {
        calendar.setSource(*source);
    } else if (const std::optional<EventCalendar> fallback = eventStore().defaultCalendarForNewEvents()) {
        calendar.setSource(fallback->source());
    }
    EventStoreError refusal;
    if (!eventStore().saveCalendar(calendar, true, &refusal)) {
        // The caller may pass null for error; on success it is left untouched.
        if (error)
            *error = refusal.description();
        return std::nullopt;
    }
    return calendar;
}

std::optional<EventCalendar> KVNCalSyncManager::getCalendarWithName(const QString& title)
{
    std::lock_guard lock(storeMutex_);
    // The title must match exactly, including case. Among calendars of the same title the first
    // writable one wins.
    for (const EventCalendar& calendar : eventStore().calendars())
        if (calendar.title() == title && calendar.allowsContentModifications())
            return calendar;
    return std::nullopt;
}

std::optional<EventCalendar> KVNCalSyncManager::getSyncCalendar()
{
    // More than a lookup: it can store a corrected target, or clear the settings and notify the
    // user.
    return resolveSyncCalendar(SyncSettings::current());
}

std::optional<EventCalendar> KVNCalSyncManager::resolveSyncCalendar(const SyncSettings& settings)
{
    std::lock_guard lock(storeMutex_);
    std::optional<EventCalendar> calendar;
    const bool targetStored = settings.calendarID || settings.calendarName;
    // A stored identifier rules out the name. With identifier "A1" and name "Work", a deleted A1
    // gives no calendar even if another one called "Work" exists.
    if (settings.calendarID)
        calendar = eventStore().calendarWithIdentifier(*settings.calendarID);
    else if (settings.calendarName)
        calendar = getCalendarWithName(*settings.calendarName);

    // Without access a calendar that cannot be found may still exist, so the settings are kept and
    // the result is simply none.
    if (!calendar && targetStored && isAuthorized()) {
        // The chosen calendar was deleted on the device. Mirroring into the default
        // calendar would put shifts where the user never asked for them: stop instead.
        Log::warning(QStringLiteral("cal: target calendar %1 no longer exists; sync stopped")
                       .arg(settings.calendarID.value_or(QStringLiteral("(chosen by name)"))));
        rewriteTarget(settings, std::nullopt);
        Log::debug(QStringLiteral("cal:(null)"));
        return std::nullopt;
    }
    if (!calendar && !targetStored)
        calendar = eventStore().defaultCalendarForNewEvents();
    Log::debug(QStringLiteral("cal:%1").arg(describe(calendar)));
    // An unset optional differs from any value, so a default calendar picked above is stored as
    // the target. A calendar found by identifier but renamed from "Work" to "Shifts" gets its
    // stored name refreshed.
    if (calendar
        && (settings.calendarID != calendar->calendarIdentifier() || settings.calendarName != calendar->title()))
        rewriteTarget(settings, calendar);
    return calendar;
}

void KVNCalSyncManager::rewriteTarget(const SyncSettings& resolved, const std::optional<EventCalendar>& calendar)
{
    // Captures copies, since the block may run after the caller's settings and calendar are gone.
    onMainThread([resolved, calendar] {
        UserDefaultsRepository& shared = UserDefaultsRepository::shared();
        // A target the user chose after this work was queued stays as chosen.
        if (shared.calSyncCalendarID() != resolved.calendarID || shared.calSyncCalendarName() != resolved.calendarName)
            return;
        shared.setCalSyncCalendarID(calendar ? std::optional(calendar->calendarIdentifier()) : std::nullopt);
        shared.setCalSyncCalendarName(calendar ? std::optional(calendar->title()) : std::nullopt);
        // Stopping is saved at once and told once: later work finds the settings cleared.
        // A renamed or defaulted target waits for the next save.
        if (!calendar) {
            shared.save();
            KVNUserMessages::notice(calendarGoneNotice(resolved.calendarName));
        }
    });
}

// Works on the caller's thread and may wait there while a bulk run holds storeMutex_. The
// identifier is set on the entry, but saving the entry's context is left to the caller.
void KVNCalSyncManager::createCalEventWithKVNEvent(KVNEvent* event)
{
    if (!isOwners(event))
        return;
    const SyncSettings settings = SyncSettings::current();
    if (!getsNewMirror(event, settings.syncMemo))
        return;
    std::lock_guard lock(storeMutex_);
    // A bulk sync may have mirrored the entry already, seeing it before it was saved.
    saveMirror(event, resolveSyncCalendar(settings), settings, true);
}

void KVNCalSyncManager::updateCalEvent(CalendarEvent& ekEvent, KVNEvent* event)
{
    if (!isOwners(event))
        return;
    const SyncSettings settings = SyncSettings::current();
    std::lock_guard lock(storeMutex_);
    // Writes into the event the caller supplies, without looking up a mirror; afterwards the entry
    // is linked to that event.
    saveEKEvent(ekEvent, event, resolveSyncCalendar(settings), settings, true);
}

void KVNCalSyncManager::updateOrCreateCalEventWithKVNEvent(KVNEvent* event)
{
    if (!isOwners(event))
        return;
    // The entry is found again through its own context when the work runs, so an entry
    // deleted meanwhile is not mirrored.
    ManagedObjectContext* context = event->managedObjectContext();
    const qint64 key = event->primaryKey();
    // The settings are read now, at queueing, not when the block runs. The context is captured as
    // a plain pointer and must outlive the queued work.
    syncQueue_.async([this, context, key, settings = SyncSettings::current()] {
        auto* entry = static_cast<KVNEvent*>(context->existingObject(KVNEvent::entityName(), key));
        if (!entry || entry->isDeleted())
            return;
        std::lock_guard lock(storeMutex_);
        saveMirror(entry, resolveSyncCalendar(settings), settings, true);
    });
}

QString KVNCalSyncManager::mirrorIdentifierOf(KVNEvent* event) const
{
    const auto link = mirrorOfEntry_.find(event->primaryKey());
    // The link wins over the entry's own copy: with 42 linked to "E7" and an empty eventIdentifier
    // on entry 42, the result is "E7". Without either it is empty.
    return link != mirrorOfEntry_.end() ? link->second : event->eventIdentifier();
}

void KVNCalSyncManager::saveMirror(KVNEvent* event, const std::optional<EventCalendar>& calendar,
                                   const SyncSettings& settings, bool commit)
{
    std::optional<CalendarEvent> ekEvent;
    // An identifier whose event has been deleted on the device finds nothing, and the entry then
    // goes the same way as one never mirrored.
    if (const QString identifier = mirrorIdentifierOf(event); !identifier.isEmpty())
        ekEvent = eventStore().eventWithIdentifier(identifier);
    if (!ekEvent && !getsNewMirror(event, settings.syncMemo))
        return;
    if (!ekEvent)
        ekEvent.emplace();
    saveEKEvent(*ekEvent, event, calendar, settings, commit);
}

void KVNCalSyncManager::saveEKEvent(CalendarEvent& ekEvent, KVNEvent* event,
                                    const std::optional<EventCalendar>& calendar, const SyncSettings& settings,
                                    bool commit)
{
    // Determined before the save, because afterwards a new event has an identifier too and would
    // be logged as an update.
    const QString action = ekEvent.eventIdentifier().isEmpty() ? QStringLiteral("create") : QStringLiteral("update");
    ekEvent.setCalendar(calendar);
    setupEKEvent(ekEvent, event, settings);
    EventStoreError error;
    // A refusal is only logged. The link and the entry's identifier stay as they were, and a bulk
    // run carries on with its next entry.
    if (!eventStore().saveEvent(ekEvent, commit, &error)) {
        Log::warning(QStringLiteral("ekEvent %1 ERROR %2").arg(action, error.description()));
        return;
    }
    Log::debug(QStringLiteral("ekEvent %1 %2").arg(action, describe(ekEvent)));
    const QString identifier = ekEvent.eventIdentifier();
    mirrorOfEntry_[event->primaryKey()] = identifier;
    // Written only when it differs, so refreshing an existing mirror does not mark the entry as
    // changed.
    if (event->eventIdentifier() != identifier)
        event->setEventIdentifier(identifier);
}

void KVNCalSyncManager::removeCalEventWithKVNEvent(KVNEvent* event)
{
    if (!isOwners(event))
        return;
    const qint64 key = event->primaryKey();
    // Key and identifier are copied now, because the entry may be deleted by the time the block
    // runs.
    syncQueue_.async([this, key, named = event->eventIdentifier()] {
        std::lock_guard lock(storeMutex_);
        // Takes the link out and reads it in one step, so no later lookup finds the removed
        // mirror. Without a link the handle is empty and the identifier the entry carried is used.
        const auto link = mirrorOfEntry_.extract(key);
        const QString identifier = link ? link.mapped() : named;
        if (!identifier.isEmpty())
            removeCalEvent(identifier, true);
    });
}

void KVNCalSyncManager::removeCalEvent(const QString& identifier, bool commit)
{
    // Both callers already hold this mutex; taking it again relies on its being recursive.
    std::lock_guard lock(storeMutex_);
    const std::optional<CalendarEvent> ekEvent = eventStore().eventWithIdentifier(identifier);
    if (!ekEvent) {
        // Deleted on the device already: nothing to remove.
        Log::debug(QStringLiteral("calEvent remove: no event %1").arg(identifier));
        return;
    }
    EventStoreError error;
    if (!eventStore().removeEvent(*ekEvent, commit, &error)) {
        Log::warning(QStringLiteral("calEvent remove ERROR %1").arg(error.description()));
        return;
    }
    Log::debug(QStringLiteral("calEvent remove %1").arg(describe(*ekEvent)));
}

void KVNCalSyncManager::setupEKEvent(CalendarEvent& ekEvent, KVNEvent* event)
{
    // Reads the settings at the moment of the call; queued work uses the overload with a snapshot
    // instead.
    setupEKEvent(ekEvent, event, SyncSettings::current());
}

void KVNCalSyncManager::setupEKEvent(CalendarEvent& ekEvent, KVNEvent* event, const SyncSettings& settings)
{
    if (event->type() == KVNEvent::EventTypeNote) {
        // Icons go in front, separated by a space: "★" and "Dentist" give "★ Dentist".
        ekEvent.setTitle(event->hasEmojiIcons() ? event->emojiIcons() + QLatin1Char(' ') + event->title()
                                                : event->title());
        ekEvent.setNotes(event->note());
        ekEvent.setAllDay(true);
        ekEvent.setAlarms({});
    } else {
        const KVNShiftPattern* pattern = event->shiftPattern();
        // An entry without a pattern still gets a mirror, with an empty title and no alarm.
        ekEvent.setTitle(pattern ? pattern->name() : QString());
        ekEvent.setAllDay(settings.asAllDay || (pattern && pattern->isHoliday()));
        // The offset is in seconds and negative for before the start: 30 minutes become -1800. In
        // the other case the list is emptied, so an alarm switched off since the last save
        // disappears from the mirror.
        if (settings.useAlarm && pattern && pattern->alarm())
            ekEvent.setAlarms({EventAlarm::alarmWithRelativeOffset(-(pattern->alarmMinute() * 60.0))});
        else
            ekEvent.setAlarms({});
    }
    // Must come after setAllDay, because the end date depends on the all-day flag.
    setStartAndEndDateToEKEvent(ekEvent, event);
}

void KVNCalSyncManager::setStartAndEndDateToEKEvent(CalendarEvent& ekEvent, KVNEvent* event)
{
    const Date start = event->startDate();
    ekEvent.setStartDate(start);
    // The type is tested as well, so a note ends at its start even when a caller has not yet
    // marked the event all-day.
    const bool endsAtStart = ekEvent.isAllDay() || event->type() == KVNEvent::EventTypeNote;
    // Duration is in minutes, the interval in seconds: a start at 22:00 with 480 minutes adds
    // 28800 seconds and ends at 06:00 the next day, if no clock change falls between.
    ekEvent.setEndDate(endsAtStart ? start : start.addingTimeInterval(event->duration() * 60.0));
}

void KVNCalSyncManager::syncAllEventsWithBlock(Completion completion)
{
    if (shouldSync())
        syncEventsWithBlock(std::move(completion));
    else
        deliver(completion, std::nullopt);
}

void KVNCalSyncManager::syncEventsWithBlock(Completion completion)
{
    syncQueue_.async([this, settings = SyncSettings::current(), completion = std::move(completion)] {
        syncEvents(settings, completion);
    });
}

void KVNCalSyncManager::syncEvents(const SyncSettings& settings, const Completion& completion)
{
    const ScopedBackgroundTask task(QStringLiteral("calendar sync"));
    const std::unique_ptr<KVNDataController> controller = KVNDataController::dataController();
    // Counts back from this moment: a run on 31 March starts from 1 March. Mirrors of earlier
    // entries are neither updated nor removed.
    const Date from = Calendar().dateByAddingUnit(CalendarUnit::Day, -kSyncDaysBack, Date::now()).value();
    const QList<KVNEvent*> events = controller->allEventsWithUser(controller->defaultUser(), from);
    Log::debug(QStringLiteral("allEvents Count = %1").arg(events.size()));
    // Returns before the target is resolved, so with no entries a vanished calendar goes unnoticed
    // and the run counts as a success.
    if (events.isEmpty()) {
        deliver(completion, std::nullopt);
        return;
    }
    // Resolved once for the whole run, so all its mirrors go to the same calendar.
    const std::optional<EventCalendar> calendar = resolveSyncCalendar(settings);
    if (!calendar) {
        Log::warning(QStringLiteral("カレンダがありません"));
        deliver(completion, Bundle::mainBundle().localizedString(QStringLiteral("CalSyncNoCalendar")));
        return;
    }

    std::optional<QString> commitError;
    {
        // Held across the loop and the commit: otherwise a create on another thread could commit
        // in the middle and write a half-finished run.
        std::lock_guard lock(storeMutex_);
        // Bulk work writes the calendar once, with the commit below.
        for (KVNEvent* event : events)
            saveMirror(event, calendar, settings, false);
        commitError = commitStore();
    }
    // The new identifiers must reach the store file, or the next sync would mirror
    // these entries a second time.
    controller->save();
    // The main context is saved whether or not there is a completion, and before it, so the
    // completion runs with that save already done.
    DispatchQueue::main().async([completion, commitError] {
        KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
        if (completion)
            completion(commitError);
    });
}

std::optional<QString> KVNCalSyncManager::commitStore()
{
    EventStoreError error;
    if (eventStore().commit(&error))
        return std::nullopt;
    Log::warning(QStringLiteral("Store commit ERROR %1").arg(error.description()));
    return userText(error);
}

// The event store's reasons in the user's words: only access and an unwritable file can
// stop a commit; anything else reads as a failed update.
QString KVNCalSyncManager::userText(const EventStoreError& error)
{
    const Bundle& bundle = Bundle::mainBundle();
    switch (error.code()) {
    case EventStoreError::Code::AccessNotGranted:
        return bundle.localizedString(QStringLiteral("CalSyncAccessNotGranted"));
    case EventStoreError::Code::CalendarNotWritten:
        return bundle.localizedString(QStringLiteral("CalSyncCalendarNotWritten")).arg(error.calendarTitle());
    default: return bundle.localizedString(QStringLiteral("CalSyncFailed"));
    }
}

void KVNCalSyncManager::unSyncAllEventsWithBlock(Completion completion)
{
    // Takes no settings: mirrors are found by identifier, so this works after stopSync has cleared
    // the target.
    syncQueue_.async([this, completion = std::move(completion)] { unSyncEvents(completion); });
}

void KVNCalSyncManager::unSyncEvents(const Completion& completion)
{
    const ScopedBackgroundTask task(QStringLiteral("calendar sync"));
    const std::unique_ptr<KVNDataController> controller = KVNDataController::dataController();
    const QList<KVNEvent*> events = controller->allEventsWithUser(controller->defaultUser());
    Log::debug(QStringLiteral("allEvents Count = %1").arg(events.size()));
    std::lock_guard lock(storeMutex_);
    // Also the mirrors of entries whose deletion this context cannot see yet.
    QSet<QString> identifiers;
    // The set drops the duplicates that arise because most links also belong to an entry listed
    // here.
    for (KVNEvent* event : events)
        identifiers.insert(mirrorIdentifierOf(event));
    for (const auto& [key, identifier] : mirrorOfEntry_)
        identifiers.insert(identifier);
    // The entries keep their old identifiers. That is harmless to a later sync: saveMirror finds
    // no event under them and makes a new one.
    mirrorOfEntry_.clear();
    identifiers.remove(QString());
    if (identifiers.isEmpty()) {
        deliver(completion, std::nullopt);
        return;
    }
    // A mirror that is missing or refuses removal is logged and passed over; only a failed commit
    // reaches the completion.
    for (const QString& identifier : identifiers)
        removeCalEvent(identifier, false);
    deliver(completion, commitStore());
}

void KVNCalSyncManager::stopSync()
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    settings.setCalSyncCalendarID(std::nullopt);
    settings.setCalSyncCalendarName(std::nullopt);
    // A sync queued earlier still runs with its old settings, but ahead of this removal, which
    // then finds the links it made.
    unSyncAllEventsWithBlock();
}

void KVNCalSyncManager::setSyncCalendar(const std::optional<EventCalendar>& calendar)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    if (calendar && calendar->type() != CalendarType::Birthday) {
        // Stored before the sync is requested, because syncAllEventsWithBlock checks the settings
        // and takes its snapshot at once. Existing mirrors within the 30 days move to the new
        // calendar as they are saved again.
        settings.setCalSyncCalendarID(calendar->calendarIdentifier());
        settings.setCalSyncCalendarName(calendar->title());
        syncAllEventsWithBlock([](std::optional<QString>) {});
    } else {
        stopSync();
    }
    // Covers both branches, since stopSync changes the settings without saving them.
    settings.save();
}
