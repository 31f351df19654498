#pragma once

#include "platform/dispatch/SerialQueue.h"
#include "platform/eventstore/CalendarEvent.h"
#include "platform/eventstore/EventCalendar.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class EventStore;
class EventStoreError;
class KVNEvent;

// Mirrors the owner's entries into one calendar of the device's event store and keeps
// those mirrors up to date. An entry's eventIdentifier names its mirror in the store file;
// while the application runs, the manager also keeps that link itself, by the entry's
// primary key, because the entry's copy of it reaches the other contexts only later.
// Sync is on exactly when a target calendar identifier is stored in the settings.
//
// A new entry's mirror is written at once on the caller's thread; updates, removals and
// the bulk operations run one at a time, in order, on the manager's serial queue. The two
// never use the event store at the same moment. Settings are read on the caller's thread
// when work is queued, so the queue never reads what the screens are changing.
// Completions of the bulk operations and of access requests arrive on the main queue,
// every time, also when there was nothing to do.
class KVNCalSyncManager {
public:
    // error: what went wrong in the user's language, or none on success.
    using Completion = std::function<void(std::optional<QString> error)>;
    using AuthorizationCompletion = std::function<void(bool granted, std::optional<QString> error)>;

    static KVNCalSyncManager& sharedManager();
    ~KVNCalSyncManager();

    bool shouldSync() const;
    bool isAuthorized() const;
    // Already authorised: the completion runs before this returns, on the caller's thread.
    void getAuthorizationWithBlock(AuthorizationCompletion completion = {});

    std::vector<EventCalendar> editableCalendars();
    // source none: the source of the default calendar for new events.
    std::optional<EventCalendar> createNewCalendar(const QString& title, const QColor& color,
                                                   const std::optional<CalendarSource>& source, QString* error);
    std::optional<EventCalendar> getCalendarWithName(const QString& title);
    // The target calendar. A stored target that no longer exists stops the sync (the
    // settings are cleared and saved, and the user is told once, by the calendar's stored
    // name) rather than mirroring into a calendar nobody chose.
    std::optional<EventCalendar> getSyncCalendar();

    void createCalEventWithKVNEvent(KVNEvent* event);
    void updateCalEvent(CalendarEvent& ekEvent, KVNEvent* event);
    void updateOrCreateCalEventWithKVNEvent(KVNEvent* event);
    // Queues the removal of the entry's mirror; called before the entry is deleted. The
    // mirror is looked up when the removal runs, after the work queued before it: a mirror
    // that queued work was still making is removed too.
    void removeCalEventWithKVNEvent(KVNEvent* event);
    void setupEKEvent(CalendarEvent& ekEvent, KVNEvent* event);
    void setStartAndEndDateToEKEvent(CalendarEvent& ekEvent, KVNEvent* event);

    // When sync is on: syncEventsWithBlock; otherwise the completion alone.
    void syncAllEventsWithBlock(Completion completion = {});
    // Mirrors the owner's entries from 30 days ago on and saves their identifiers.
    void syncEventsWithBlock(Completion completion = {});
    // Removes the mirrors of all the owner's entries.
    void unSyncAllEventsWithBlock(Completion completion = {});
    void stopSync();
    // none or a birthday calendar: stopSync. Saves the settings either way.
    void setSyncCalendar(const std::optional<EventCalendar>& calendar);

    // Where queued work runs (tests wait on it).
    SerialQueue& syncQueue() { return syncQueue_; }

private:
    // The settings a piece of mirror work needs, read on the thread that asked for it.
    struct SyncSettings {
        std::optional<QString> calendarID;
        std::optional<QString> calendarName;
        bool useAlarm = false;
        bool asAllDay = false;
        bool syncMemo = false;
        static SyncSettings current();
    };

    KVNCalSyncManager();
    std::optional<EventCalendar> resolveSyncCalendar(const SyncSettings& settings);
    // Writes the resolved target (none: sync stops) into the settings on the main thread,
    // unless they changed since `resolved` was read.
    static void rewriteTarget(const SyncSettings& resolved, const std::optional<EventCalendar>& calendar);
    // The identifier of the entry's mirror: the one linked to it here, else the one it
    // names. Callers hold storeMutex_.
    QString mirrorIdentifierOf(KVNEvent* event) const;
    // Writes the entry's mirror into the calendar: the one it has, when that still exists,
    // else a new one (not for a note while notes are not mirrored). Callers hold storeMutex_.
    void saveMirror(KVNEvent* event, const std::optional<EventCalendar>& calendar, const SyncSettings& settings,
                    bool commit);
    // Fills the mirror from the entry, saves it and links the two. Callers hold storeMutex_.
    void saveEKEvent(CalendarEvent& ekEvent, KVNEvent* event, const std::optional<EventCalendar>& calendar,
                     const SyncSettings& settings, bool commit);
    void setupEKEvent(CalendarEvent& ekEvent, KVNEvent* event, const SyncSettings& settings);
    void removeCalEvent(const QString& identifier, bool commit);
    void syncEvents(const SyncSettings& settings, const Completion& completion);
    void unSyncEvents(const Completion& completion);
    // Writes the changed calendars; the failure in the user's words. Callers hold storeMutex_.
    std::optional<QString> commitStore();
    static QString userText(const EventStoreError& error);

    // The event store, made on its first use (which seeds the calendar folder), so a start
    // without sync never touches the device calendars. Callers hold storeMutex_.
    EventStore& eventStore();

    // Guards every use of the event store; recursive because the bulk operations
    // create mirrors through the same code as a single create.
    std::recursive_mutex storeMutex_;
    std::unique_ptr<EventStore> eventStore_;
    // The mirror of each entry mirrored since the start, by the entry's primary key, as
    // it was made or last saved; guarded by storeMutex_. The entry's own eventIdentifier
    // is written after its mirror is made (by queued work, in the context that queued it;
    // by a bulk sync, in the background context until the run is saved), so another
    // context may still read it empty: work on the queue, a removal above all, finds the
    // mirror here instead.
    std::unordered_map<qint64, QString> mirrorOfEntry_;
    SerialQueue syncQueue_;
};
