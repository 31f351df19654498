/*
 * Checks the event store against its files: access, what a save refuses, the iCalendar text
 * written, and changes that other programs make in the directory. The fixture gives a test its own
 * home and a store with access granted. To see what reached the disk, and not what that store
 * holds in memory, tests open a second EventStore, parse the file with libical or run a child
 * process. Those second stores read without asking, because access does not belong to one store
 * object. Saving also changes the object passed in (identifier, whole seconds, color form), so
 * comparisons use it as it is after the save.
 */
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/platform/eventstore/dump/EventStoreDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The answer of an access request, waited for (at most five seconds).
struct AccessAnswer {
    bool granted = false;
    // The thread the handler ran on, kept so that a test can tell it from the caller's.
    std::thread::id thread;
    std::optional<QString> error;
};

// Turns the asynchronous request into a blocking call. The handler fills the shared state from
// another thread and wakes the waiter; an empty result means that no answer came in time, which is
// different from an answer that refuses.
std::optional<AccessAnswer> askForAccess(EventStore& store)
{
    // Shared with the answer, which may come after a timed-out wait has returned.
    struct Pending {
        std::mutex mutex;
        std::condition_variable arrived;
        std::optional<AccessAnswer> answer;
    };
    auto pending = std::make_shared<Pending>();
    store.requestFullAccessToEvents([pending](bool granted, std::optional<QString> error) {
        std::lock_guard lock(pending->mutex);
        pending->answer = AccessAnswer{granted, std::this_thread::get_id(), error};
        pending->arrived.notify_one();
    });
    std::unique_lock lock(pending->mutex);
    // The predicate covers an answer that came before the wait began, whose notification nobody
    // heard, as well as spurious wake-ups.
    pending->arrived.wait_for(lock, std::chrono::seconds(5), [&] { return pending->answer.has_value(); });
    // The lock is still held here, so a late handler cannot write the answer while it is copied.
    return pending->answer;
}

// False stands for a refusal and for a missing answer alike, but only the missing one fails the
// test here, so a caller may expect a refusal. It uses EXPECT because ASSERT cannot be used in a
// function that returns a value.
bool requestAccess(EventStore& store)
{
    const std::optional<AccessAnswer> answer = askForAccess(store);
    EXPECT_TRUE(answer);
    return answer && answer->granted;
}

QString filePath(const EventCalendar& calendar)
{
    return EventStore::filePathOfCalendar(calendar.calendarIdentifier());
}

// The first match in the store's order, or nothing. Both conditions must hold, so a calendar of
// the right type with the other writability is passed over.
std::optional<EventCalendar> calendarOfType(const EventStore& store, CalendarType type, bool writable)
{
    for (const EventCalendar& calendar : store.calendars())
        if (calendar.type() == type && calendar.allowsContentModifications() == writable)
            return calendar;
    return std::nullopt;
}

class EventStoreTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may count on access.
    void SetUp() override { ASSERT_TRUE(requestAccess(store)); }

    // An event in the default calendar, not saved yet. The length is in minutes: 480 gives 28800
    // seconds, eight hours. Zero makes the end equal to the start, a form used for events that are
    // then made all-day.
    CalendarEvent timedEvent(const QString& title, Date start, double minutes) const
    {
        CalendarEvent event;
        event.setCalendar(store.defaultCalendarForNewEvents());
        event.setTitle(title);
        event.setStartDate(start);
        event.setEndDate(start.addingTimeInterval(minutes * 60));
        return event;
    }

    // Must stay declared before the store: members are built in this order and destroyed in
    // reverse, so the home is there for the store's whole life.
    TemporaryHome home;
    EventStore store;
};

} // namespace

TEST(EventStoreAccess, StartsUndeterminedHidesEverythingAndIsGrantedUnlessDenied)
{
    TemporaryHome home;
    EventStore store;
    EXPECT_EQ(EventStore::authorizationStatus(), AuthorizationStatus::NotDetermined);
    EXPECT_TRUE(store.calendars().empty());
    CalendarEvent event;
    // Starts with a code this call should not give, so the check below proves that saveEvent wrote
    // its own.
    EventStoreError error(EventStoreError::Code::CalendarNotWritten);
    // The event has no calendar and no dates either; the code returned shows that access is
    // checked before the event.
    EXPECT_FALSE(store.saveEvent(event, true, &error));
    EXPECT_EQ(error.code(), EventStoreError::Code::AccessNotGranted);

    const std::optional<AccessAnswer> answer = askForAccess(store);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->granted);
    EXPECT_FALSE(answer->error);
    EXPECT_NE(answer->thread, std::this_thread::get_id());
    // The bare number is compared, so renumbering the enumeration fails here even if every use by
    // name still compiles.
    EXPECT_EQ(static_cast<int>(EventStore::authorizationStatus()), 3);
    EXPECT_EQ(store.calendars().size(), 3u);

    // The user's refusal withdraws access already granted, and a new request is refused.
    UserDefaults::standardUserDefaults().setBool(EventStore::kDenyAccessKey, true);
    // The status follows the setting at once, without a new request in between.
    EXPECT_EQ(EventStore::authorizationStatus(), AuthorizationStatus::Denied);
    EXPECT_FALSE(requestAccess(store));
    EXPECT_TRUE(store.calendars().empty());
}

TEST_F(EventStoreTest, ShipsAWritableDefaultAReadOnlyAndABirthdayCalendar)
{
    const std::optional<EventCalendar> local = store.defaultCalendarForNewEvents();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->title(), "Calendar");
    EXPECT_TRUE(local->allowsContentModifications());
    EXPECT_EQ(local->source().sourceType(), SourceType::Local);
    // The default calendar also comes first in the list.
    EXPECT_EQ(store.calendars().front(), *local);
    EXPECT_TRUE(calendarOfType(store, CalendarType::Subscription, false));
    const std::optional<EventCalendar> birthdays = calendarOfType(store, CalendarType::Birthday, false);
    ASSERT_TRUE(birthdays);
    EXPECT_EQ(static_cast<int>(birthdays->type()), 4);
    // Each calendar is an .ics file of its own, so three calendars make three files.
    EXPECT_EQ(QDir(EventStore::directory()).entryList({"*.ics"}).size(), 3);
}

TEST_F(EventStoreTest, SavedEventsReadBackTheSameInAnotherStore)
{
    // The extra 0.75 second is there to be lost: 06:00:00.75 is stored as 06:00:00. If the saved
    // object kept the fraction, it would differ from the one read back.
    CalendarEvent shift = timedEvent("Early", localDate(2024, 5, 2, 6, 0, 0).addingTimeInterval(0.75), 480);
    shift.setAlarms({EventAlarm::alarmWithRelativeOffset(-1800)});
    CalendarEvent note = timedEvent("🍺 🎂 Party", localDate(2024, 5, 3, 15, 0), 0);
    // A line break, a comma and a semicolon have a meaning of their own in iCalendar text, so
    // these notes come back whole only if writing and reading agree on the escaping.
    note.setNotes("Party\nat eight, bring \"cake\"; & a, b");
    note.setAllDay(true);
    // The hours are dropped on saving: 3 May 15:00 to 4 May 09:00 becomes midnight of 3 May to
    // midnight of 4 May.
    note.setEndDate(localDate(2024, 5, 4, 9, 0));

    ASSERT_TRUE(store.saveEvent(shift, true));
    ASSERT_TRUE(store.saveEvent(note, true));
    EXPECT_FALSE(shift.eventIdentifier().isEmpty());
    EXPECT_NE(shift.eventIdentifier(), note.eventIdentifier());
    // The stored form: whole seconds, and whole days for an all-day event.
    EXPECT_EQ(*shift.startDate(), localDate(2024, 5, 2, 6, 0));
    EXPECT_EQ(*note.startDate(), localDate(2024, 5, 3));
    EXPECT_EQ(*note.endDate(), localDate(2024, 5, 4));

    EXPECT_EQ(store.eventWithIdentifier(shift.eventIdentifier()), shift);
    // Built after the saves, so what it returns comes from the file.
    const EventStore reopened;
    EXPECT_EQ(reopened.eventWithIdentifier(shift.eventIdentifier()), shift);
    EXPECT_EQ(reopened.eventWithIdentifier(note.eventIdentifier()), note);
    EXPECT_EQ(reopened.events(*note.calendar()), (std::vector<CalendarEvent>{shift, note}));
}

TEST_F(EventStoreTest, FilesAreICalendarThatLibicalReadsBack)
{
    // Fixes the local zone, on which the expected UTC hour below depends.
    ScopedTimeZone tokyo("Asia/Tokyo");
    // 540 minutes from 22:00 end at 07:00 the next day, so the event crosses midnight in local
    // time.
    CalendarEvent shift = timedEvent("Night", localDate(2024, 5, 2, 22, 0), 540);
    shift.setNotes("line one\nline two");
    shift.setAlarms({EventAlarm::alarmWithRelativeOffset(-1800)});
    CalendarEvent dayOff = timedEvent("Off", localDate(2024, 5, 5), 0);
    dayOff.setAllDay(true);
    ASSERT_TRUE(store.saveEvent(shift, true));
    ASSERT_TRUE(store.saveEvent(dayOff, true));

    QFile file(filePath(*shift.calendar()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    icalcomponent* root = icalparser_parse_string(file.readAll().constData());
    ASSERT_NE(root, nullptr);
    // libical keeps going over lines it cannot parse and records them as errors in the tree, so a
    // non-null root alone does not prove the file well formed.
    EXPECT_EQ(icalcomponent_count_errors(root), 0);
    EXPECT_STREQ(icalproperty_get_version(icalcomponent_get_first_property(root, ICAL_VERSION_PROPERTY)), "2.0");
    EXPECT_STREQ(icalproperty_get_name(icalcomponent_get_first_property(root, ICAL_NAME_PROPERTY)), "Calendar");

    // Counts the events, since a file without any would pass the loop unchecked. The loop assumes
    // no order and tells the two apart by UID.
    int seen = 0;
    for (icalcomponent* vevent = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); vevent;
         vevent = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT), ++seen) {
        const QString uid = icalcomponent_get_uid(vevent);
        const icaltimetype start = icalcomponent_get_dtstart(vevent);
        const icaltimetype end = icalcomponent_get_dtend(vevent);
        if (uid == shift.eventIdentifier()) {
            EXPECT_STREQ(icalcomponent_get_summary(vevent), "Night");
            EXPECT_STREQ(icalcomponent_get_description(vevent), "line one\nline two");
            EXPECT_FALSE(start.is_date);
            // 22:00 in Tokyo is 13:00 UTC.
            EXPECT_EQ(icaltime_as_timet_with_zone(start, icaltimezone_get_utc_timezone()),
                      static_cast<time_t>(shift.startDate()->timeIntervalSince1970()));
            EXPECT_EQ(start.hour, 13);
            EXPECT_EQ(icaltime_as_timet(end) - icaltime_as_timet(start), 540 * 60);
            icalcomponent* valarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT);
            ASSERT_NE(valarm, nullptr);
            const icaltriggertype trigger = icalproperty_get_trigger(
                icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY));
            // The offset is relative to the start, and negative means before it: 1800 seconds is
            // half an hour.
            EXPECT_EQ(icaldurationtype_as_int(trigger.duration), -1800);
        } else {
            EXPECT_EQ(uid, dayOff.eventIdentifier());
            EXPECT_TRUE(start.is_date);
            EXPECT_EQ(QString("%1-%2-%3").arg(start.year).arg(start.month).arg(start.day), "2024-5-5");
            // DTEND of a day is exclusive.
            EXPECT_TRUE(end.is_date);
            EXPECT_EQ(end.day, 6);
            EXPECT_EQ(icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT), nullptr);
        }
    }
    EXPECT_EQ(seen, 2);
    // The tree belongs to the caller, and the strings libical returned point into it, so it is
    // freed after the last check.
    icalcomponent_free(root);
}

// The calendar name is TEXT in both properties that carry it: a strict reader splits an
// unescaped comma or semicolon, and a program that reads only X-WR-CALNAME (it is what
// most subscribing programs read) gets the whole name back in another process.
TEST_F(EventStoreTest, CalendarNameIsEscapedTextThatEveryReaderReadsWhole)
{
    // Holds each character that needs escaping (comma, semicolon, backslash, line break) and
    // enough three-byte characters to force folding.
    const QString title = QString::fromUtf8("勤務シフト, 本社; テスト \\ 第2営業部\n夜勤・早番・遅番のローテーション");
    // C++ escaping comes on top of the file's: four backslashes here are two in the file and stand
    // for one in the title.
    const QString escaped = QString::fromUtf8(
        "勤務シフト\\, 本社\\; テスト \\\\ 第2営業部\\n夜勤・早番・遅番のローテーション");
    EventCalendar calendar = EventCalendar::newCalendar();
    calendar.setTitle(title);
    calendar.setSource(store.sources().at(0));
    ASSERT_TRUE(store.saveCalendar(calendar, true));

    QFile file(filePath(calendar));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    for (const QByteArray& line : raw.split('\n')) {
        // Splitting at the line feed leaves the carriage return on the line, hence 75 + 1.
        EXPECT_LE(line.size(), 76) << "75 octets and the line end: " << line.toStdString();
        // A character cut in two decodes to replacement characters, which do not encode back to
        // the same bytes.
        EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line) << "folded inside a character";
    }
    // Unfolding has to come before the split: a line end followed by a space continues the line
    // and does not end it.
    const QStringList lines = QString::fromUtf8(QByteArray(raw).replace("\r\n ", "")).split("\r\n");
    EXPECT_TRUE(lines.contains("X-WR-CALNAME:" + escaped)) << raw.toStdString();
    EXPECT_TRUE(lines.contains("NAME:" + escaped)) << raw.toStdString();

    // The same file without NAME, as a program that writes only X-WR-CALNAME leaves it.
    QStringList withoutName = lines;
    withoutName.removeAll("NAME:" + escaped);
    QFile other(EventStore::directory() + "other.ics");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(withoutName.join("\r\n").toUtf8());
    other.close();
    // A calendar's identifier is its file name without the extension, and the store finds the new
    // file without being told.
    ASSERT_EQ(store.calendarWithIdentifier("other")->title(), title);

    QProcess child;
    // The child gets no arguments and has to find the same directory by itself.
    child.start(EVENTSTORE_DUMP, {});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString dumped = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(dumped.contains(QString("calendar %1 \"%2\"").arg(calendar.calendarIdentifier(), title)));
    EXPECT_TRUE(dumped.contains(QString("calendar other \"%1\"").arg(title))) << dumped.toStdString();
}

TEST_F(EventStoreTest, ChangesReachTheFileOnlyWithACommit)
{
    const QString path = filePath(*store.defaultCalendarForNewEvents());
    CalendarEvent first = timedEvent("A", localDate(2024, 1, 1, 8), 60);
    CalendarEvent second = timedEvent("B", localDate(2024, 1, 2, 8), 60);
    ASSERT_TRUE(store.saveEvent(first, false));
    ASSERT_TRUE(store.saveEvent(second, false));
    // An uncommitted event already has its identifier and can be found, but only in the store that
    // holds the change.
    EXPECT_TRUE(store.eventWithIdentifier(first.eventIdentifier()));
    EXPECT_FALSE(EventStore().eventWithIdentifier(first.eventIdentifier()));

    ASSERT_TRUE(store.commit());
    // The commit takes no event: it writes whatever is pending.
    EXPECT_TRUE(EventStore().eventWithIdentifier(second.eventIdentifier()));

    ASSERT_TRUE(store.removeEvent(first, false));
    EXPECT_TRUE(EventStore().eventWithIdentifier(first.eventIdentifier()));
    // Committing the second removal also writes the first, which was still pending: the flag
    // applies to the store's pending changes, not just to this event.
    ASSERT_TRUE(store.removeEvent(second, true));
    EXPECT_FALSE(EventStore().eventWithIdentifier(first.eventIdentifier()));
    EXPECT_FALSE(EventStore().eventWithIdentifier(second.eventIdentifier()));
}

TEST_F(EventStoreTest, RefusesWhatCannotBeSaved)
{
    const EventCalendar local = *store.defaultCalendarForNewEvents();
    // Has an identifier, but no store has ever saved it.
    EventCalendar gone = EventCalendar::newCalendar();
    gone.setTitle("Never saved");
    CalendarEvent removed = timedEvent("Removed", localDate(2024, 1, 1, 8), 60);
    ASSERT_TRUE(store.saveEvent(removed, true));
    // The local copy keeps the identifier of the deleted event, which is what the last case and
    // the final removal need.
    ASSERT_TRUE(store.removeEvent(removed, true));

    using Code = EventStoreError::Code;
    struct Case {
        const char* name;
        // Changes one thing in an otherwise valid event, so the refusal can only come from that.
        std::function<void(CalendarEvent&)> spoil;
        Code refusal;
    };
    const std::vector<Case> cases = {
        {"no calendar", [](CalendarEvent& e) { e.setCalendar(std::nullopt); }, Code::NoCalendar},
        {"read-only calendar",
         [&](CalendarEvent& e) { e.setCalendar(calendarOfType(store, CalendarType::Subscription, false)); },
         Code::CalendarReadOnly},
        {"birthday calendar",
         [&](CalendarEvent& e) { e.setCalendar(calendarOfType(store, CalendarType::Birthday, false)); },
         Code::CalendarReadOnly},
        {"unknown calendar", [&](CalendarEvent& e) { e.setCalendar(gone); }, Code::CalendarNotFound},
        {"no start",
         [&](CalendarEvent& e) {
             // A new event has no dates. Its calendar is set again, or the missing calendar would
             // be refused instead.
             e = CalendarEvent{};
             e.setCalendar(local);
         },
         Code::EventWithoutDates},
        {"ends before it starts", [](CalendarEvent& e) { e.setEndDate(e.startDate()->addingTimeInterval(-1)); },
         Code::EventEndsBeforeStart},
        {"removed meanwhile", [&](CalendarEvent& e) { e = removed; }, Code::EventNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarEvent event = timedEvent("Shift", localDate(2024, 1, 1, 8), 60);
        c.spoil(event);
        // A new object for each case, so a code left from the case before cannot satisfy the
        // check.
        EventStoreError error;
        EXPECT_FALSE(store.saveEvent(event, true, &error));
        EXPECT_EQ(error.code(), c.refusal);
        EXPECT_FALSE(error.description().isEmpty());
    }
    // The refused saves must leave nothing behind, not even as a pending change in this store.
    EXPECT_TRUE(store.events(local).empty());
    EventStoreError error;
    EXPECT_FALSE(store.removeEvent(removed, true, &error));
    EXPECT_EQ(error.code(), Code::EventNotFound);
}

TEST_F(EventStoreTest, MovingAnEventRewritesBothCalendars)
{
    EventCalendar work = EventCalendar::newCalendar();
    work.setTitle("Work");
    work.setColor("#ff8800");
    work.setSource(store.defaultCalendarForNewEvents()->source());
    ASSERT_TRUE(store.saveCalendar(work, true));
    // Saving puts the color in upper case, in the object passed in as well; the comparison with
    // the reopened calendar relies on that.
    EXPECT_EQ(work.color(), "#FF8800");

    CalendarEvent event = timedEvent("Late", localDate(2024, 3, 1, 13), 480);
    ASSERT_TRUE(store.saveEvent(event, true));
    event.setCalendar(work);
    // The event keeps its identifier and has only its calendar changed, so this save is a move:
    // the old file must lose the event, or it would be read twice.
    ASSERT_TRUE(store.saveEvent(event, true));

    const EventStore reopened;
    EXPECT_EQ(reopened.calendarWithIdentifier(work.calendarIdentifier()), work);
    EXPECT_TRUE(reopened.events(*reopened.defaultCalendarForNewEvents()).empty());
    EXPECT_EQ(reopened.events(work), std::vector<CalendarEvent>{event});
}

TEST_F(EventStoreTest, NewCalendarsOnlyInALocalSourceAndWithATitle)
{
    struct Case {
        const char* name;
        QString title;
        CalendarSource source;
        QString color;
        bool saved;
    };
    // The source at 0 is the local one and the source at 1 the subscribed one. The last two cases
    // show that a title of spaces counts as none and that a color name is not accepted.
    const std::vector<Case> cases = {
        {"local", "Shifts", store.sources().at(0), "#123456", true},
        {"subscribed source", "Shifts", store.sources().at(1), "#123456", false},
        {"no title", "  ", store.sources().at(0), "#123456", false},
        {"bad colour", "Shifts", store.sources().at(0), "red", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventCalendar calendar = EventCalendar::newCalendar();
        calendar.setTitle(c.title);
        calendar.setSource(c.source);
        calendar.setColor(c.color);
        EXPECT_EQ(store.saveCalendar(calendar, true), c.saved);
        // Asks a new store, so a refused calendar must not have left a file. The identifier exists
        // before the save, which is why it can be looked up in the refused cases too.
        EXPECT_EQ(EventStore().calendarWithIdentifier(calendar.calendarIdentifier()).has_value(), c.saved);
    }
}

TEST_F(EventStoreTest, SeesCalendarsThatOtherProgramsDeleteAddOrBreak)
{
    CalendarEvent event = timedEvent("Early", localDate(2024, 3, 1, 6), 480);
    ASSERT_TRUE(store.saveEvent(event, true));
    // A copy taken while the file exists, since the store no longer returns this calendar once the
    // file is gone.
    const EventCalendar local = *event.calendar();
    ASSERT_TRUE(QFile::remove(filePath(local)));
    EXPECT_FALSE(store.calendarWithIdentifier(local.calendarIdentifier()));
    // The other two calendars are still there, but neither becomes the default.
    EXPECT_FALSE(store.defaultCalendarForNewEvents());
    EXPECT_FALSE(store.eventWithIdentifier(event.eventIdentifier()));
    EventStoreError error;
    EXPECT_FALSE(store.saveEvent(event, true, &error));
    EXPECT_EQ(error.code(), EventStoreError::Code::CalendarNotFound);
    // The refused save must not bring the deleted file back.
    EXPECT_FALSE(QFile::exists(filePath(local)));

    // A file from another program: read, but never written over.
    const QByteArray foreign = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nX-WR-CALNAME:Team\r\n"
                               "BEGIN:VEVENT\r\nUID:team-1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Meeting\r\n"
                               "DTSTART:20240301T090000Z\r\nDURATION:PT1H\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    QFile team(EventStore::directory() + "team.ics");
    ASSERT_TRUE(team.open(QIODevice::WriteOnly));
    team.write(foreign);
    team.close();
    QFile broken(EventStore::directory() + "broken.ics");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a calendar");
    broken.close();

    // Starts before the store first meets the broken file, so the count below misses no message.
    LogCapture log;
    const std::optional<EventCalendar> teamCalendar = store.calendarWithIdentifier("team");
    ASSERT_TRUE(teamCalendar);
    EXPECT_EQ(teamCalendar->title(), "Team");
    EXPECT_FALSE(teamCalendar->allowsContentModifications());
    // Found by the UID in the foreign file.
    const std::optional<CalendarEvent> meeting = store.eventWithIdentifier("team-1");
    ASSERT_TRUE(meeting);
    // The file gives a DURATION of one hour and no DTEND, so the end is worked out as the start
    // plus 3600 seconds.
    EXPECT_EQ(meeting->endDate()->timeIntervalSince(*meeting->startDate()), 3600);
    EXPECT_FALSE(store.removeEvent(*meeting, true));
    EXPECT_FALSE(store.calendarWithIdentifier("broken"));
    store.calendars();
    // The directory has been read several times by now, but an unreadable file is reported once
    // and not at each look.
    EXPECT_EQ(log.lines().filter("calendar unreadable").size(), 1);

    ASSERT_TRUE(team.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even a rewrite with the same meaning would fail.
    EXPECT_EQ(team.readAll(), foreign);
}

TEST_F(EventStoreTest, SurvivesAReopenByANewProcess)
{
    CalendarEvent shift = timedEvent("Early", localDate(2024, 5, 2, 6), 480);
    shift.setAlarms({EventAlarm::alarmWithRelativeOffset(-900)});
    CalendarEvent note = timedEvent("😀 Dentist", localDate(2024, 5, 3), 0);
    note.setNotes("Dentist\n10:30");
    note.setAllDay(true);
    ASSERT_TRUE(store.saveEvent(shift, true));
    ASSERT_TRUE(store.saveEvent(note, true));

    QProcess child;
    child.start(EVENTSTORE_DUMP, {});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString dumped = QString::fromUtf8(child.readAllStandardOutput());
    // The same dump is made from this process's store, so whatever the dump prints must match, not
    // just the fields picked out below.
    EXPECT_EQ(dumped, dumpEventStore(store));
    EXPECT_TRUE(dumped.contains("\"Dentist\n10:30\""));
    // The offset is in seconds: 900 is a quarter of an hour.
    EXPECT_TRUE(dumped.contains("alarms=[-900]"));
}

TEST_F(EventStoreTest, SavesFromSeveralThreadsAllArrive)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                // Title and start are unique to each thread and turn: thread 2 in turn 3 saves
                // "2-3" at 02:00 on 4 January. An overwritten or lost event therefore lowers the
                // count.
                CalendarEvent event = timedEvent(QString("%1-%2").arg(t).arg(i), localDate(2024, 1, 1 + i, t), 60);
                // Even turns commit and odd ones leave the change pending, so a commit from one
                // thread meets pending changes of the others.
                EXPECT_TRUE(store.saveEvent(event, i % 2 == 0));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The last turn, 9, is odd, so changes may still be pending when the threads have ended.
    ASSERT_TRUE(store.commit());
    // A new store counts what is on disk: 4 threads with 10 events each make 40.
    EXPECT_EQ(EventStore().events(*store.defaultCalendarForNewEvents()).size(), size_t(kThreads * kEach));
}
