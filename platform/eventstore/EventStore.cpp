/*
 * Keeps the calendars in memory in step with a folder of .ics files. Public calls that touch
 * calendars or events take mutex_, run syncWithDisk, check access and then work on calendars_; the
 * private helpers take no lock and count on the caller holding it, as the mutex is not recursive.
 * A change edits a StoredCalendar and marks it dirty, and writeDirty later turns dirty calendars
 * into files through ICalendarFile::write. Files come in through load, and a stamp of time and
 * size tells which ones have changed.
 */
#include "platform/eventstore/EventStore.h"

#include "platform/eventstore/EventStoreText.h"

#include "platform/dispatch/GlobalQueue.h"
#include "platform/eventstore/ICalendarFile.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

const QString EventStore::kAuthorizationStatusKey = QStringLiteral("EventStoreAuthorizationStatus");
const QString EventStore::kDenyAccessKey = QStringLiteral("EventStoreDenyAccess");

namespace {

const QString kSuffix = QStringLiteral(".ics");

// The file name is the identifier plus the suffix, so "abc" becomes "abc.ics"; syncWithDisk cuts
// the suffix off to get the identifier back. The directory must end in a slash.
QString pathOf(const QString& directory, const QString& identifier)
{
    return directory + identifier + kSuffix;
}

bool isAuthorized()
{
    return EventStore::authorizationStatus() == AuthorizationStatus::FullAccess;
}

// Equal starts fall back to the identifier, so events have a fixed order in lists and in the
// written file.
bool byStart(const CalendarEvent& a, const CalendarEvent& b)
{
    if (a.startDate() != b.startDate())
        return a.startDate() < b.startDate();
    return a.eventIdentifier() < b.eventIdentifier();
}

} // namespace

EventStore::EventStore() : directory_(directory())
{
    std::lock_guard lock(mutex_);
    seedIfNew();
    syncWithDisk();
}

EventStore::~EventStore() = default;

QString EventStore::directory()
{
    return FileManager::groupContainerDirectory() + QStringLiteral("/calendars/");
}

QString EventStore::filePathOfCalendar(const QString& identifier)
{
    return pathOf(directory(), identifier);
}

AuthorizationStatus EventStore::authorizationStatus()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kDenyAccessKey))
        return AuthorizationStatus::Denied;
    return defaults.integerForKey(kAuthorizationStatusKey) == static_cast<int>(AuthorizationStatus::FullAccess)
        ? AuthorizationStatus::FullAccess
        : AuthorizationStatus::NotDetermined;
}

void EventStore::requestFullAccessToEvents(AccessCompletion completion)
{
    // The block captures the completion and not the store, so the store may be gone when it runs.
    // A refusal arrives as granted == false with no error text.
    DispatchQueue::global().async([completion = std::move(completion)] {
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        const bool granted = !defaults.boolForKey(kDenyAccessKey);
        if (granted)
            defaults.setInteger(kAuthorizationStatusKey, static_cast<int>(AuthorizationStatus::FullAccess));
        if (completion)
            completion(granted, std::nullopt);
    });
}

void EventStore::setFullAccessGranted(bool granted)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Withdrawing access sets only the refusal, which authorizationStatus reads first, and leaves
    // the stored status alone. Giving it back clears the refusal and stores full access, so no new
    // request is needed.
    defaults.setBool(kDenyAccessKey, !granted);
    if (granted)
        defaults.setInteger(kAuthorizationStatusKey, static_cast<int>(AuthorizationStatus::FullAccess));
}

void EventStore::refreshSourcesIfNecessary()
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
}

std::vector<CalendarSource> EventStore::sources() const
{
    if (!isAuthorized())
        return {};
    return {ICalendarFile::localSource(), ICalendarFile::subscribedSource(), ICalendarFile::birthdaysSource()};
}

std::vector<EventCalendar> EventStore::calendars() const
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    std::vector<EventCalendar> result;
    if (!isAuthorized())
        return result;
    for (const auto& [identifier, stored] : calendars_)
        result.push_back(stored.calendar);
    // The default calendar first, then by title, so lists keep a stable order.
    std::stable_sort(result.begin(), result.end(), [this](const EventCalendar& a, const EventCalendar& b) {
        // The calendars in result were copied from calendars_ under this same lock, so at() finds
        // them. Equal titles stay in identifier order, the order of the map.
        const bool aDefault = calendars_.at(a.calendarIdentifier()).isDefault;
        const bool bDefault = calendars_.at(b.calendarIdentifier()).isDefault;
        if (aDefault != bDefault)
            return aDefault;
        return a.title().localeAwareCompare(b.title()) < 0;
    });
    return result;
}

std::optional<EventCalendar> EventStore::calendarWithIdentifier(const QString& identifier) const
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    const auto found = calendars_.find(identifier);
    if (!isAuthorized() || found == calendars_.end())
        return std::nullopt;
    return found->second.calendar;
}

std::optional<EventCalendar> EventStore::defaultCalendarForNewEvents() const
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    if (!isAuthorized())
        return std::nullopt;
    // A read-only default is passed over; among several candidates the first by identifier is
    // taken.
    for (const auto& [identifier, stored] : calendars_)
        if (stored.isDefault && stored.calendar.allowsContentModifications())
            return stored.calendar;
    return std::nullopt;
}

std::optional<CalendarEvent> EventStore::eventWithIdentifier(const QString& identifier) const
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    StoredCalendar* holder = isAuthorized() ? calendarHolding(identifier) : nullptr;
    if (!holder)
        return std::nullopt;
    CalendarEvent event = holder->events.at(identifier);
    // The event in the map may hold its calendar as it was when the event was saved or loaded. A
    // later saveCalendar changes only the StoredCalendar, so the current title and colour are put
    // in here.
    event.calendar_ = holder->calendar;
    return event;
}

std::vector<CalendarEvent> EventStore::events(const EventCalendar& calendar) const
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    std::vector<CalendarEvent> result;
    const auto found = calendars_.find(calendar.calendarIdentifier());
    if (!isAuthorized() || found == calendars_.end())
        return result;
    for (const auto& [identifier, event] : found->second.events) {
        result.push_back(event);
        result.back().calendar_ = found->second.calendar;
    }
    std::sort(result.begin(), result.end(), byStart);
    return result;
}

bool EventStore::saveEvent(CalendarEvent& event, bool commit, EventStoreError* error)
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    // The checks come before any edit, so a refusal leaves the caller's event as it was.
    if (!isAuthorized())
        return refuse(EventStoreError::Code::AccessNotGranted, error);
    if (!event.calendar())
        return refuse(EventStoreError::Code::NoCalendar, error);
    const auto target = calendars_.find(event.calendar()->calendarIdentifier());
    if (target == calendars_.end())
        return refuse(EventStoreError::Code::CalendarNotFound, error);
    if (!target->second.calendar.allowsContentModifications())
        return refuse(EventStoreError::Code::CalendarReadOnly, error);
    if (!event.startDate() || !event.endDate())
        return refuse(EventStoreError::Code::EventWithoutDates, error);
    if (*event.endDate() < *event.startDate())
        return refuse(EventStoreError::Code::EventEndsBeforeStart, error);

    StoredCalendar* holder = nullptr;
    // An event with an identifier must already be in the store, and the calendar it is in now must
    // be writable too, because a move deletes it there.
    if (!event.eventIdentifier().isEmpty()) {
        holder = calendarHolding(event.eventIdentifier());
        if (!holder)
            return refuse(EventStoreError::Code::EventNotFound, error);
        if (!holder->calendar.allowsContentModifications())
            return refuse(EventStoreError::Code::CalendarReadOnly, error);
    } else {
        event.identifier_ = UUID().uuidString();
    }

    normalize(event);
    event.calendar_ = target->second.calendar;
    // Moving an event from calendar A to B erases it from A and marks both dirty. Without the
    // erase the identifier would be in two calendars and calendarHolding would return whichever
    // comes first.
    if (holder && holder != &target->second) {
        holder->events.erase(event.eventIdentifier());
        holder->dirty = true;
    }
    target->second.events.insert_or_assign(event.eventIdentifier(), event);
    target->second.dirty = true;
    // A commit writes every dirty calendar, also those changed by earlier calls without commit.
    // After a failed write the change stays in memory and dirty, so the next commit tries again.
    return !commit || writeDirty(error);
}

bool EventStore::removeEvent(const CalendarEvent& event, bool commit, EventStoreError* error)
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    if (!isAuthorized())
        return refuse(EventStoreError::Code::AccessNotGranted, error);
    StoredCalendar* holder = calendarHolding(event.eventIdentifier());
    if (!holder)
        return refuse(EventStoreError::Code::EventNotFound, error);
    if (!holder->calendar.allowsContentModifications())
        return refuse(EventStoreError::Code::CalendarReadOnly, error);
    holder->events.erase(event.eventIdentifier());
    holder->dirty = true;
    return !commit || writeDirty(error);
}

bool EventStore::saveCalendar(EventCalendar& calendar, bool commit, EventStoreError* error)
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    static const QRegularExpression hexColor(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!isAuthorized())
        return refuse(EventStoreError::Code::AccessNotGranted, error);
    if (calendar.title().trimmed().isEmpty())
        return refuse(EventStoreError::Code::CalendarWithoutTitle, error);
    if (!hexColor.match(calendar.color()).hasMatch())
        return refuse(EventStoreError::Code::ColourNotHex, error);
    calendar.setColor(calendar.color().toUpper());

    const auto existing = calendars_.find(calendar.calendarIdentifier());
    if (existing == calendars_.end()) {
        if (!calendar.source().allowsNewCalendars())
            return refuse(EventStoreError::Code::SourceTakesNoCalendars, error);
        // The default stamp has size -1, which marks a calendar with no file yet and keeps
        // syncWithDisk from dropping it before the first commit.
        StoredCalendar stored;
        stored.calendar = calendar;
        stored.dirty = true;
        calendars_.emplace(calendar.calendarIdentifier(), std::move(stored));
    } else {
        StoredCalendar& stored = existing->second;
        if (!stored.calendar.allowsContentModifications())
            return refuse(EventStoreError::Code::CalendarReadOnly, error);
        // Only title and colour are taken over. Type, source and writability stay as stored, and
        // the caller's value is then replaced by the stored one.
        stored.calendar.setTitle(calendar.title());
        stored.calendar.setColor(calendar.color());
        stored.dirty = true;
        calendar = stored.calendar;
    }
    return !commit || writeDirty(error);
}

bool EventStore::commit(EventStoreError* error)
{
    std::lock_guard lock(mutex_);
    syncWithDisk();
    if (!isAuthorized())
        return refuse(EventStoreError::Code::AccessNotGranted, error);
    return writeDirty(error);
}

void EventStore::seedIfNew() const
{
    // The folder itself is the mark of an earlier first use: if it exists, even empty, nothing is
    // seeded, so deleted calendars do not come back.
    if (QFileInfo::exists(directory_))
        return;
    FileManager::createPrivateDirectory(directory_);
    const std::vector<ICalendarFile::Contents> shipped = {
        {EventCalendar(UUID().uuidString(), EventStoreText::text(EventStoreText::Key::DefaultCalendar),
                       CalendarType::Local, true, ICalendarFile::localSource()),
         true,
         {}},
        {EventCalendar(UUID().uuidString(), EventStoreText::text(EventStoreText::Key::HolidaysCalendar),
                       CalendarType::Subscription, false, ICalendarFile::subscribedSource()),
         false,
         {}},
        {EventCalendar(UUID().uuidString(), EventStoreText::text(EventStoreText::Key::BirthdaysCalendar),
                       CalendarType::Birthday, false, ICalendarFile::birthdaysSource()),
         false,
         {}},
    };
    // Nothing goes into calendars_ here; the constructor's syncWithDisk loads these files
    // afterwards.
    for (const ICalendarFile::Contents& contents : shipped) {
        QString error;
        if (!FileManager::writeAtomically(pathOf(directory_, contents.calendar.calendarIdentifier()),
                                          ICalendarFile::write(contents), &error))
            Log::warning(QStringLiteral("calendar not written %1: %2").arg(contents.calendar.title(), error));
    }
}

void EventStore::syncWithDisk() const
{
    const QFileInfoList files = QDir(directory_).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files);
    std::map<QString, FileStamp> onDisk;
    for (const QFileInfo& file : files) {
        const QString identifier = file.fileName().chopped(kSuffix.size());
        const FileStamp stamp{file.lastModified(), file.size()};
        onDisk.emplace(identifier, stamp);
        const auto known = calendars_.find(identifier);
        // A calendar without uncommitted changes is read again when time or size differ, for
        // example 1200 bytes before and 1260 now. A dirty one is not, since load would replace the
        // uncommitted changes; its next write overwrites the file.
        const bool changed = known == calendars_.end() ? true : (!known->second.dirty && known->second.stamp != stamp);
        const auto reported = unreadable_.find(identifier);
        if (changed && (reported == unreadable_.end() || reported->second != stamp))
            load(file.filePath(), identifier, stamp);
    }
    // A calendar whose file has gone was deleted by another program; one that was
    // never written is new here and stays.
    std::erase_if(calendars_, [&onDisk](const auto& entry) {
        return entry.second.stamp.size >= 0 && !onDisk.contains(entry.first);
    });
}

bool EventStore::load(const QString& path, const QString& identifier, const FileStamp& stamp) const
{
    QString error;
    std::optional<ICalendarFile::Contents> contents;
    // The stamp was taken before this read. If the file changes in between, the stamps differ at
    // the next sync and the file is read again.
    if (const std::optional<QByteArray> bytes = FileManager::readRegularFile(path, FileManager::kLargestHomeFileBytes,
                                                                             &error))
        contents = ICalendarFile::read(*bytes, identifier, &error);
    else if (error.isEmpty())
        error = QStringLiteral("missing");
    if (!contents) {
        Log::warning(QStringLiteral("calendar unreadable %1: %2").arg(path, error));
        // The remembered stamp stops syncWithDisk from trying the same contents on each call, and
        // erasing the entry keeps an outdated copy from being listed.
        unreadable_[identifier] = stamp;
        calendars_.erase(identifier);
        return false;
    }
    unreadable_.erase(identifier);
    StoredCalendar stored;
    stored.calendar = contents->calendar;
    stored.isDefault = contents->isDefault;
    stored.stamp = stamp;
    // emplace keeps the first event of an identifier and ignores a later one with the same
    // identifier.
    for (CalendarEvent& event : contents->events)
        stored.events.emplace(event.eventIdentifier(), std::move(event));
    calendars_.insert_or_assign(identifier, std::move(stored));
    return true;
}

bool EventStore::write(StoredCalendar& stored, QString* error) const
{
    ICalendarFile::Contents contents{stored.calendar, stored.isDefault, {}};
    for (const auto& [identifier, event] : stored.events)
        contents.events.push_back(event);
    std::sort(contents.events.begin(), contents.events.end(), byStart);
    const QString path = pathOf(directory_, stored.calendar.calendarIdentifier());
    if (!FileManager::writeAtomically(path, ICalendarFile::write(contents), error))
        return false;
    // The stamp comes from the file just written, so the next sync does not take the store's own
    // write for a foreign change. On failure this is not reached and the calendar stays dirty.
    const QFileInfo written(path);
    stored.stamp = {written.lastModified(), written.size()};
    stored.dirty = false;
    return true;
}

bool EventStore::writeDirty(EventStoreError* error)
{
    // One failure does not stop the other calendars from being written; the error describes the
    // first failure.
    bool allWritten = true;
    for (auto& [identifier, stored] : calendars_) {
        if (!stored.dirty)
            continue;
        QString reason;
        if (!write(stored, &reason)) {
            if (allWritten && error)
                *error = EventStoreError(EventStoreError::Code::CalendarNotWritten, stored.calendar.title(), reason);
            allWritten = false;
        }
    }
    return allWritten;
}

// Searches the calendars in identifier order. The pointer leads into calendars_, so it may be used
// only under the lock and until that entry is erased.
EventStore::StoredCalendar* EventStore::calendarHolding(const QString& eventIdentifier) const
{
    if (eventIdentifier.isEmpty())
        return nullptr;
    for (auto& [identifier, stored] : calendars_)
        if (stored.events.contains(eventIdentifier))
            return &stored;
    return nullptr;
}

bool EventStore::refuse(EventStoreError::Code code, EventStoreError* error) const
{
    if (error)
        *error = EventStoreError(code);
    return false;
}

// Both dates must be set, which saveEvent checks beforehand. Stored moments get the precision the
// file can hold, so they do not shift when the calendar is loaded again.
void EventStore::normalize(CalendarEvent& event) const
{
    // Rounding both down keeps the end from falling before the start: 10.7 and 12.2 become 10 and
    // 12.
    Date start(std::floor(event.startDate()->timeIntervalSinceReferenceDate()));
    Date end(std::floor(event.endDate()->timeIntervalSinceReferenceDate()));
    if (event.isAllDay()) {
        // An event from 3 May 09:30 to 4 May 17:00 is kept as the starts of 3 May and 4 May.
        const Calendar calendar;
        start = calendar.startOfDayForDate(start);
        end = calendar.startOfDayForDate(end);
    }
    event.start_ = start;
    event.end_ = end;
    // Truncation matches the cast to int when ICalendarFile writes the alarm: -90.5 becomes -90.
    for (EventAlarm& alarm : event.alarms_)
        alarm = EventAlarm::alarmWithRelativeOffset(std::trunc(alarm.relativeOffset()));
}
