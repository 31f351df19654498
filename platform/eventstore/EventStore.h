#pragma once

#include "platform/eventstore/CalendarEvent.h"
#include "platform/eventstore/CalendarSource.h"
#include "platform/eventstore/EventCalendar.h"
#include "platform/eventstore/EventStoreError.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// The numbers are what callers compare (3 is full access).
enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    FullAccess = 3,
};

// The device's calendar database: calendars kept as iCalendar files, one per
// calendar, in FileManager::groupContainerDirectory() + "/calendars/", so any
// calendar program can subscribe to them. Files change only on a commit and are
// written atomically; changes made by other programs or other stores are picked up
// on the next call. On first use the folder is seeded with a writable local
// calendar (the default for new events), a read-only subscribed calendar and the
// birthday calendar.
//
// Calendars and events are values; a store hands out copies and takes changes back
// through save and remove. A store may be used from several threads.
//
// Access starts "not determined"; a request grants it unless the setting
// kDenyAccessKey is on, which also withdraws access already granted. Without
// access the store lists nothing and refuses every change.
class EventStore {
public:
    using AccessCompletion = std::function<void(bool granted, std::optional<QString> error)>;

    // User defaults keys: the answer of the last request, and the user's refusal.
    static const QString kAuthorizationStatusKey;
    static const QString kDenyAccessKey;

    EventStore();
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    static QString directory();
    // The file that holds the calendar of that identifier.
    static QString filePathOfCalendar(const QString& identifier);
    static AuthorizationStatus authorizationStatus();
    // The answer arrives on a background thread.
    void requestFullAccessToEvents(AccessCompletion completion);
    // What the user changes in the system settings: access given back or withdrawn.
    static void setFullAccessGranted(bool granted);

    // Reads calendars that changed on disk; every other call does this too.
    void refreshSourcesIfNecessary();
    std::vector<CalendarSource> sources() const;
    std::vector<EventCalendar> calendars() const;
    std::optional<EventCalendar> calendarWithIdentifier(const QString& identifier) const;
    std::optional<EventCalendar> defaultCalendarForNewEvents() const;
    std::optional<CalendarEvent> eventWithIdentifier(const QString& identifier) const;
    // The calendar's events in start order.
    std::vector<CalendarEvent> events(const EventCalendar& calendar) const;

    // Saving gives a new event its identifier and puts the stored form (whole
    // seconds, whole days for all-day events) back into the caller's value.
    bool saveEvent(CalendarEvent& event, bool commit, EventStoreError* error = nullptr);
    bool removeEvent(const CalendarEvent& event, bool commit, EventStoreError* error = nullptr);
    bool saveCalendar(EventCalendar& calendar, bool commit, EventStoreError* error = nullptr);
    // Writes every calendar changed since the last commit.
    bool commit(EventStoreError* error = nullptr);

private:
    struct FileStamp {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const FileStamp&) const = default;
    };
    struct StoredCalendar {
        EventCalendar calendar;
        bool isDefault = false;
        std::map<QString, CalendarEvent> events;
        bool dirty = false;
        FileStamp stamp;
    };

    void seedIfNew() const;
    void syncWithDisk() const;
    bool load(const QString& path, const QString& identifier, const FileStamp& stamp) const;
    bool write(StoredCalendar& stored, QString* error) const;
    bool writeDirty(EventStoreError* error);
    StoredCalendar* calendarHolding(const QString& eventIdentifier) const;
    bool refuse(EventStoreError::Code code, EventStoreError* error) const;
    void normalize(CalendarEvent& event) const;

    const QString directory_;
    mutable std::mutex mutex_;
    mutable std::map<QString, StoredCalendar> calendars_;
    // Files that did not parse, so each is reported once per change.
    mutable std::map<QString, FileStamp> unreadable_;
};
