/*
 * Drives the mirroring of the owner's entries into a device calendar and compares the calendar
 * with the entries. Tests change entries through the fixture's controller, and the shared sync
 * manager writes the events and puts each event's identifier on its entry. A shift or note created
 * on the main thread is checked straight after the call, while updates, erases and changes of
 * target go through the sync queue and are checked after waitForSyncQueue(). The stored target in
 * the settings switches mirroring on, so the moment a test sets it decides which entries have a
 * mirror. QueueGate holds the queue to fix the order of competing changes, and CompletionProbe
 * catches the end of bulk work.
 */
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/system/BackgroundTask.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/RecordedUserMessages.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>

#include <sys/stat.h>

namespace {

KVNCalSyncManager& manager()
{
    return KVNCalSyncManager::sharedManager();
}

UserDefaultsRepository& settings()
{
    return UserDefaultsRepository::shared();
}

// Waits for everything queued so far on the sync queue, and for what it handed to the
// main queue, while the main queue keeps running (the bulk work ends there).
void waitForSyncQueue()
{
    std::atomic<bool> reached{false};
    // This marker goes in behind the work already queued, so its running means that work has been
    // done. The flag is atomic because the sync queue sets it while the main thread polls it.
    manager().syncQueue().async([&reached] { reached = true; });
    // The main queue is run here rather than blocked, because queued work may hand parts of its
    // job to it. A failed ASSERT leaves this helper and not the calling test, which records the
    // failure and goes on.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&reached] { return reached.load(); }, 20));
    // Whatever the sync queue handed over before the marker may still be waiting on the main
    // queue, so that is run too.
    DispatchQueue::main().runUntilIdle();
}

// Holds the sync queue until released, so that work queued meanwhile waits.
class QueueGate {
public:
    // The queued block parks the sync queue on the condition variable, and work queued later waits
    // behind it. The constructor does not wait for the block to start: if release() comes first,
    // open_ is already true and the block passes straight through. The block uses the gate's
    // members, so tests release the gate and then wait for the queue while the gate is still in
    // scope.
    QueueGate()
    {
        manager().syncQueue().async([this] {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return open_; });
        });
    }
    // Opens the gate when a failed ASSERT leaves the test early; otherwise the wait in TearDown
    // would find the queue still held. After an explicit release() this just sets the flag a
    // second time.
    ~QueueGate() { release(); }
    void release()
    {
        {
            // The flag changes under the mutex, so the change cannot fall between the waiting
            // block's test of open_ and its going to sleep, which would lose the wake-up.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        released_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
};

// Records how a completion was called.
struct CompletionProbe {
    // Raised last in the block, after error and onMainThread are written, so a reader that sees a
    // count above zero sees those two as well. It counts calls rather than noting one, so that a
    // completion called twice can be told apart.
    std::atomic<int> calls{0};
    std::optional<QString> error;
    bool onMainThread = false;

    // The returned block keeps a pointer to this probe, so the probe has to outlive the call.
    // Tests keep it in scope and wait for the call before leaving.
    KVNCalSyncManager::Completion block()
    {
        return [this](std::optional<QString> e) {
            error = e;
            onMainThread = DispatchQueue::main().isCurrent();
            ++calls;
        };
    }
    // Runs the main queue while waiting, since the completion is expected there and would not
    // arrive if the thread were blocked. Returns false if the wait runs out without a call.
    bool waitForCall()
    {
        return DispatchQueue::main().runUntil([this] { return calls > 0; }, 20);
    }
};

// What the calendar shows of each mirror, and what it should show of each of the owner's
// entries: identifier, title, start. All-day mirrors start at 00:00 of their day.
QStringList describeMirrors(const std::vector<CalendarEvent>& mirrors)
{
    QStringList lines;
    for (const CalendarEvent& mirror : mirrors)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(mirror.eventIdentifier(), mirror.title())
                     .arg(qint64(mirror.startDate()->timeIntervalSinceReferenceDate()));
    // Both lists are sorted, so comparing them ignores the order in which the calendar and the
    // store return their items. Duplicates stay as extra lines and make the lists differ.
    lines.sort();
    return lines;
}

// The expected side of the comparison. A shift entry gives its pattern's name and its own start,
// so 8:00 stays 8:00; a note gives its title and the 00:00 of its day. An entry without an
// identifier gives a line that begins with a space, so a missing mirror shows up as a difference.
// An entry that is not a note must have a pattern.
QStringList describeEntries(const QList<KVNEvent*>& entries)
{
    QStringList lines;
    for (KVNEvent* entry : entries) {
        const bool note = entry->type() == KVNEvent::EventTypeNote;
        const Date start = note ? Calendar().startOfDayForDate(entry->startDate()) : entry->startDate();
        lines << QStringLiteral("%1 %2 %3")
                     .arg(entry->eventIdentifier(), note ? entry->title() : entry->shiftPattern()->name())
                     .arg(qint64(start.timeIntervalSinceReferenceDate()));
    }
    lines.sort();
    return lines;
}

// Each test starts with access granted, three saved patterns and no target chosen, so sync is off
// until the test stores a target. The home is temporary, which keeps settings and calendars of one
// test out of the next.
class CalSyncTest : public KorvaneStoreFixture {
protected:
    // Targets that go away and calendars that refuse are warned of: those lines stay here.
    LogCapture syncLog;

    void SetUp() override
    {
        // Comes before the base set-up, so that the base already runs with the temporary home in
        // place.
        useTemporaryHome();
        KorvaneStoreFixture::SetUp();
        // The three choices are fixed to off, so a test turns on what it needs and does not depend
        // on defaults.
        settings().setCalSyncUseAlarm(false);
        settings().setCalSyncAsAllDay(false);
        settings().setSyncMemoToCal(false);
        bool answered = false;
        // The answer may arrive later through the main queue, so the set-up runs that queue until
        // it has come; the block writes to a local variable and must not outlive it.
        // AuthorisationAnswers relies on access having been granted here.
        manager().getAuthorizationWithBlock([&answered](bool granted, std::optional<QString>) {
            EXPECT_TRUE(granted);
            answered = true;
        });
        ASSERT_TRUE(DispatchQueue::main().runUntil([&answered] { return answered; }));
        // Runs 480 minutes from 8:00, so to 16:00. Its alarm is 30 minutes ahead of the start,
        // which a mirror shows as an offset of -1800 seconds.
        early = addPattern({"Early", "8:00", 480});
        early->setAlarm(true);
        early->setAlarmMinute(30);
        off = addPattern({"Off", "8:00", 0});
        off->setIsHoliday(true);
        // Has no alarm and lasts 600 minutes from 14:00, so it ends exactly at midnight. Tests
        // switch an entry between this and the early pattern because name, start and alarm all
        // differ.
        late = addPattern({"Late", "14:00", 600});
        // Puts the patterns into the store, where contexts other than this controller's can find
        // them, such as the one a background thread opens for itself.
        controller.save();
    }

    void TearDown() override
    {
        // Queued mirror work still refers to entries, so it has to finish before the store is
        // wiped under it.
        waitForSyncQueue();
        wipeStore();
        KorvaneStoreFixture::TearDown();
    }

    EventCalendar defaultCalendar() const { return *EventStore().defaultCalendarForNewEvents(); }

    // Writes the target straight into the settings and does not go through setSyncCalendar().
    // Entries that already exist therefore stay without a mirror, which several tests use to set
    // up an entry that is not mirrored yet.
    void syncInto(const EventCalendar& calendar)
    {
        settings().setCalSyncCalendarID(calendar.calendarIdentifier());
        settings().setCalSyncCalendarName(calendar.title());
    }

    // Looks through a new EventStore rather than through the manager, so the tests see what was
    // really written to the calendar.
    std::vector<CalendarEvent> mirrors(const EventCalendar& calendar) const { return EventStore().events(calendar); }

    // Gives nothing both for an entry without an identifier and for one whose identifier no longer
    // leads to an event. The lookup takes no calendar, so a result does not say which calendar
    // holds the mirror.
    std::optional<CalendarEvent> mirrorOf(KVNEvent* entry) const
    {
        if (entry->eventIdentifier().isEmpty())
            return std::nullopt;
        return EventStore().eventWithIdentifier(entry->eventIdentifier());
    }

    // The clock stands at noon on 10 May 2024, because a bulk sync leaves out entries by their
    // age. Counting back 30 days gives 10 April, so an entry of 1 March is too old and those from
    // 10 May on are taken.
    ScopedNow now{localDate(2024, 5, 10, 12)};
    KVNShiftPattern* early = nullptr;
    KVNShiftPattern* off = nullptr;
    KVNShiftPattern* late = nullptr;
};

} // namespace

TEST_F(CalSyncTest, SyncIsOnExactlyWhenATargetIsStored)
{
    EXPECT_FALSE(manager().shouldSync());
    // Made before a target is stored, so it gets no event. The empty identifier is how an entry
    // shows that it has no mirror.
    KVNEvent* unsynced = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    EXPECT_TRUE(unsynced->eventIdentifier().isEmpty());
    EXPECT_TRUE(mirrors(defaultCalendar()).empty());

    syncInto(defaultCalendar());
    EXPECT_TRUE(manager().shouldSync());
}

TEST_F(CalSyncTest, ShiftMirrorsFollowThePatternAndTheSettings)
{
    syncInto(defaultCalendar());
    struct Row {
        const char* name;
        KVNShiftPattern* pattern;
        bool asAllDay;
        bool useAlarm;
        bool allDay;
        std::vector<double> alarms;
    };
    // The pattern and the first two flags are the input; the third flag and the alarm offsets are
    // what the mirror must show. A day off comes out all-day and without an alarm even though the
    // all-day setting is off and the alarm setting is on.
    const std::vector<Row> rows = {
        {"timed with alarm", early, false, true, false, {-1800}},
        {"alarm setting off", early, false, false, false, {}},
        {"pattern without alarm", late, false, true, false, {}},
        {"day off is all-day whatever the setting", off, false, true, true, {}},
        {"every shift all-day", late, true, false, true, {}},
    };
    // Raised before use, so the five rows take 2 to 6 May and no two entries share a day. The last
    // check of this test looks up the first row's entry on 2 May.
    int day = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings().setCalSyncAsAllDay(row.asAllDay);
        settings().setCalSyncUseAlarm(row.useAlarm);
        KVNEvent* entry = controller.createShiftEventWithUser(owner(), row.pattern, 2024, 5, ++day);
        // Read without waiting for the sync queue: a create on the main thread returns with the
        // mirror already made.
        const std::optional<CalendarEvent> mirror = mirrorOf(entry);
        ASSERT_TRUE(mirror);
        EXPECT_EQ(mirror->calendar()->calendarIdentifier(), defaultCalendar().calendarIdentifier());
        EXPECT_EQ(mirror->title(), row.pattern->name());
        EXPECT_TRUE(mirror->notes().isEmpty());
        EXPECT_EQ(mirror->isAllDay(), row.allDay);
        // The event store keeps an all-day event as its day, from 00:00.
        const Date start = row.allDay ? Calendar().startOfDayForDate(entry->startDate()) : entry->startDate();
        EXPECT_EQ(*mirror->startDate(), start);
        // A timed mirror ends after the pattern's minutes turned into seconds: 480 * 60 = 28800,
        // so 8:00 to 16:00. An all-day mirror ends on the same moment it starts.
        const Date end = row.allDay ? start : start.addingTimeInterval(row.pattern->duration() * 60.0);
        EXPECT_EQ(*mirror->endDate(), end);
        std::vector<double> alarms;
        for (const EventAlarm& alarm : mirror->alarms())
            alarms.push_back(alarm.relativeOffset());
        EXPECT_EQ(alarms, row.alarms);
    }
    // The loop compares mirrors with the entries' own starts, which would miss an error common to
    // both. This pins one start to a fixed local time.
    EXPECT_EQ(*mirrorOf(controller.shiftEventWithUser(owner(), 2024, 5, 2))->startDate(), localDate(2024, 5, 2, 8));
}

TEST_F(CalSyncTest, OnlyTheOwnersEntriesAreMirrored)
{
    syncInto(defaultCalendar());
    settings().setSyncMemoToCal(true);
    KVNUser* colleague = controller.addUserWithName("Colleague");
    KVNEvent* theirs = controller.createShiftEventWithUser(colleague, early, 2024, 5, 12);
    KVNEvent* theirNote = controller.createNoteEventWithUser(colleague, 2024, 5, 12, 0, "", "Lunch", true);
    // An update takes the queued path, which has to tell whose entry it is just as the create
    // does.
    controller.updateShiftEvent(theirs, late);
    waitForSyncQueue();
    EXPECT_TRUE(theirs->eventIdentifier().isEmpty());
    EXPECT_TRUE(theirNote->eventIdentifier().isEmpty());
    EXPECT_TRUE(mirrors(defaultCalendar()).empty());

    // The same day and pattern as the colleague's entry, but for the owner: one mirror now
    // appears, which shows that the earlier silence was due to the user and not to a sync that did
    // nothing.
    KVNEvent* mine = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    EXPECT_EQ(mirrors(defaultCalendar()), std::vector<CalendarEvent>{*mirrorOf(mine)});
}

TEST_F(CalSyncTest, NotesAreMirroredOnlyWhenChosenAndUpdatedWhateverTheChoice)
{
    syncInto(defaultCalendar());
    settings().setSyncMemoToCal(false);
    KVNEvent* unchosen = controller.createNoteEventWithUser(owner(), 2024, 5, 11, 0, "🍺", "Party", true);
    EXPECT_TRUE(unchosen->eventIdentifier().isEmpty());

    settings().setSyncMemoToCal(true);
    KVNEvent* withEmoji = controller.createNoteEventWithUser(owner(), 2024, 5, 12, 0, "🍺", 0, "🎂", "Party\nat eight",
                                                             true);
    KVNEvent* plain = controller.createNoteEventWithUser(owner(), 2024, 5, 13, 0, "", "Dentist\n10:30", true);
    const std::optional<CalendarEvent> party = mirrorOf(withEmoji);
    ASSERT_TRUE(party);
    // The title joins both emoji and the first line of the text with spaces, while the whole text
    // goes into the notes. An empty emoji adds nothing, so the note below with the text "Dentist"
    // and "10:30" on two lines is titled just "Dentist".
    EXPECT_EQ(party->title(), "🍺 🎂 Party");
    EXPECT_EQ(party->notes(), "Party\nat eight");
    EXPECT_TRUE(party->isAllDay());
    EXPECT_EQ(*party->startDate(), localDate(2024, 5, 12));
    EXPECT_EQ(*party->endDate(), *party->startDate());
    EXPECT_TRUE(party->alarms().empty());
    ASSERT_TRUE(mirrorOf(plain));
    EXPECT_EQ(mirrorOf(plain)->title(), "Dentist");

    // The choice governs whether a note gets a mirror. One that already has a mirror must still
    // follow its edits, or the calendar would go on showing the old text.
    settings().setSyncMemoToCal(false);
    plain->setNote("Dentist moved\n11:00");
    controller.updateEvent(plain);
    waitForSyncQueue();
    EXPECT_EQ(mirrorOf(plain)->title(), "Dentist moved");
    // The two notes made while the choice was on. The first one, made while it was off, still has
    // none.
    EXPECT_EQ(mirrors(defaultCalendar()).size(), 2u);
}

TEST_F(CalSyncTest, StampingTwiceUpdatesOneMirrorAndErasingRemovesIt)
{
    syncInto(defaultCalendar());
    // With alarms on, the change from the early pattern to the late one also shows that an update
    // clears an alarm the new pattern lacks.
    settings().setCalSyncUseAlarm(true);
    controller.updateOrCreateShiftEventWithUser(owner(), early, 2024, 5, 12);
    KVNEvent* entry = controller.shiftEventWithUser(owner(), 2024, 5, 12);
    const QString identifier = entry->eventIdentifier();
    ASSERT_FALSE(identifier.isEmpty());
    ASSERT_EQ(mirrorOf(entry)->alarms().size(), 1u);

    controller.updateOrCreateShiftEventWithUser(owner(), late, 2024, 5, 12);
    waitForSyncQueue();
    // The identifier stays the same, so the event was changed in place and not replaced by a new
    // one.
    EXPECT_EQ(entry->eventIdentifier(), identifier);
    const std::vector<CalendarEvent> stamped = mirrors(defaultCalendar());
    ASSERT_EQ(stamped.size(), 1u);
    EXPECT_EQ(stamped[0].title(), "Late");
    EXPECT_EQ(*stamped[0].startDate(), localDate(2024, 5, 12, 14));
    EXPECT_TRUE(stamped[0].alarms().empty());

    controller.deleteShiftEventWithUser(owner(), 2024, 5, 12);
    waitForSyncQueue();
    EXPECT_TRUE(mirrors(defaultCalendar()).empty());
}

TEST_F(CalSyncTest, UnSyncThenReSyncLeavesOneMirrorPerEntryAndSavesTheIdentifiers)
{
    syncInto(defaultCalendar());
    settings().setSyncMemoToCal(true);
    // Five shifts, with the late pattern on even days and the early one on odd days. With the note
    // and the old entry of March that makes the seven mirrors expected below.
    for (int day = 10; day <= 14; ++day)
        controller.createShiftEventWithUser(owner(), day % 2 ? early : late, 2024, 5, day);
    controller.createNoteEventWithUser(owner(), 2024, 5, 11, 0, "", "Note", true);
    KVNEvent* old = controller.createShiftEventWithUser(owner(), early, 2024, 3, 1);
    ASSERT_EQ(mirrors(defaultCalendar()).size(), 7u);

    CompletionProbe unsynced;
    manager().unSyncAllEventsWithBlock(unsynced.block());
    ASSERT_TRUE(unsynced.waitForCall());
    EXPECT_FALSE(unsynced.error);
    EXPECT_TRUE(mirrors(defaultCalendar()).empty()) << "un-sync removes the mirrors of old entries too";

    // The first round makes the mirrors anew; the second meets entries that already have one and
    // must not add a copy.
    for (int round = 0; round < 2; ++round) {
        CompletionProbe synced;
        manager().syncEventsWithBlock(synced.block());
        ASSERT_TRUE(synced.waitForCall());
        EXPECT_FALSE(synced.error);
        EXPECT_TRUE(synced.onMainThread);
        // Entries that started more than 30 days ago are left out of a bulk sync.
        EXPECT_EQ(mirrors(defaultCalendar()).size(), 6u);
    }
    EXPECT_FALSE(mirrorOf(old));
    // Bulk work must end the background task it runs under; one left open would still be counted
    // here.
    EXPECT_EQ(BackgroundTask::runningCount(), 0);

    // A reader of its own on the store file sees every new identifier.
    const ManagedObjectModel& model = KVNCoreDataManager::sharedManager().managedObjectModel();
    // A second coordinator and context read the saved rows, so identifiers that exist just in the
    // main context's memory would not be found.
    PersistentStoreCoordinator reader(model);
    ASSERT_TRUE(reader.addPersistentStore(
        KVNCoreDataManager::sharedManager().persistentStoreCoordinator()->persistentStorePath()));
    ManagedObjectContext context(ManagedObjectContext::ConcurrencyType::PrivateQueue);
    context.setPersistentStoreCoordinator(&reader);
    QStringList stored;
    // A context of the private-queue type has to be used on its own queue. The call returns after
    // the block has run, so the list is filled by then; a failed fetch leaves it empty and the
    // count below fails.
    context.performAndWait([&] {
        const auto rows = context.executeFetchRequest(FetchRequest(KVNEvent::entityName()));
        for (ManagedObject* object : rows.value_or(QList<ManagedObject*>()))
            stored << static_cast<KVNEvent*>(object)->eventIdentifier();
    });
    const EventStore calendars;
    // Counts identifiers that lead to an existing event, so an empty or outdated one does not
    // count. Seven rows are stored, and the March entry's is the one without a live mirror.
    const auto live = std::count_if(stored.begin(), stored.end(),
                                    [&](const QString& id) { return calendars.eventWithIdentifier(id).has_value(); });
    EXPECT_EQ(live, 6);
}

TEST_F(CalSyncTest, ATargetDeletedOutsideStopsTheSyncInsteadOfUsingAnotherCalendar)
{
    QString error;
    const std::optional<EventCalendar> shifts = manager().createNewCalendar("Shifts", QColor("#336699"), std::nullopt,
                                                                            &error);
    ASSERT_TRUE(shifts) << error.toStdString();
    manager().setSyncCalendar(shifts);
    waitForSyncQueue();
    KVNEvent* first = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    ASSERT_EQ(mirrors(*shifts).size(), 1u);

    // Each calendar is a file named after its identifier, so removing the file stands for another
    // program deleting the calendar.
    ASSERT_TRUE(QFile::remove(EventStore::directory() + shifts->calendarIdentifier() + ".ics"));
    LogCapture log;
    // A create meets the missing calendar directly and the update after it meets it from the
    // queue, so both paths are tried against the same loss.
    KVNEvent* second = controller.createShiftEventWithUser(owner(), early, 2024, 5, 13);
    controller.updateShiftEvent(first, late);
    waitForSyncQueue();

    EXPECT_TRUE(second->eventIdentifier().isEmpty());
    EXPECT_TRUE(mirrors(defaultCalendar()).empty());
    EXPECT_TRUE(log.contains("sync stopped"));
    EXPECT_FALSE(manager().shouldSync());
    // Reads the settings again from storage, to show that the stop was saved and does not just
    // hold in memory until the next start.
    UserDefaults::standardUserDefaults().reload();
    settings().load();
    EXPECT_FALSE(settings().calSyncCalendarID());
    EXPECT_FALSE(manager().shouldSync());
}

// The user hears once, in their language, that mirroring stopped and into which calendar
// it went: first from queued work (an update), then never again from later stamps.
TEST_F(CalSyncTest, ATargetDeletedOutsideIsToldOnceByItsStoredName)
{
    struct Row {
        const char* name;
        const char* locale;
        bool nameStored;
        QString notice;
    };
    const std::vector<Row> rows = {
        {"English, name stored", "en_US", true,
         "The calendar “Night shifts” no longer exists, so your shifts are no longer copied to a calendar."},
        {"Japanese, name stored", "ja_JP", true,
         "カレンダー「Night shifts」が見つからないため、シフトのカレンダーへのコピーを停止しました。"},
        {"identifier only", "en_US", false,
         "The calendar your shifts were copied to no longer exists, so they are no longer copied to a calendar."},
    };
    // Each row uses two days, one before the calendar goes and one after, so the three rows fill 1
    // to 6 June without sharing a day.
    int day = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setLocale(row.locale);
        QString error;
        const std::optional<EventCalendar> target = manager().createNewCalendar("Night shifts", QColor(Qt::darkBlue),
                                                                                std::nullopt, &error);
        ASSERT_TRUE(target) << error.toStdString();
        manager().setSyncCalendar(target);
        waitForSyncQueue();
        KVNEvent* entry = controller.createShiftEventWithUser(owner(), early, 2024, 6, day++);
        ASSERT_FALSE(entry->eventIdentifier().isEmpty());
        // Choosing the target stored its name as well, so the name is taken away again to reach
        // the wording that does without it.
        if (!row.nameStored)
            settings().setCalSyncCalendarName(std::nullopt);
        ASSERT_TRUE(QFile::remove(EventStore::directory() + target->calendarIdentifier() + ".ics"));

        // Recording starts after the target is set up, so the list holds just what the loss of the
        // calendar causes.
        RecordedUserMessages messages;
        controller.updateShiftEvent(entry, late);
        waitForSyncQueue();
        using Message = RecordedUserMessages::Message;
        EXPECT_EQ(messages.messages(), std::vector<Message>{(Message{Message::Kind::Notice, row.notice})});
        // The update fails on the sync queue, yet the message has to be shown from the main
        // thread.
        EXPECT_EQ(messages.offMainThreadCount(), 0);

        // By now the stop has cleared the target, so neither this create nor the update after it
        // may bring the message up again.
        controller.createShiftEventWithUser(owner(), early, 2024, 6, day++);
        controller.updateShiftEvent(entry, early);
        waitForSyncQueue();
        EXPECT_EQ(messages.messages().size(), 1u) << "told once";
        EXPECT_FALSE(manager().shouldSync());
    }
}

TEST_F(CalSyncTest, AStopQueuedBeforeTheUserChoseAnotherTargetLeavesTheChoice)
{
    QString error;
    const EventCalendar old = *manager().createNewCalendar("Old", QColor(Qt::gray), std::nullopt, &error);
    manager().setSyncCalendar(old);
    KVNEvent* entry = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    ASSERT_TRUE(QFile::remove(EventStore::directory() + old.calendarIdentifier() + ".ics"));

    // With the queue held, the update made for the old calendar is still waiting when the new one
    // is chosen. When it runs, the stored target is no longer the calendar that was lost, so
    // clearing it would throw away the user's new choice.
    QueueGate gate;
    controller.updateShiftEvent(entry, late);
    const EventCalendar chosen = *manager().createNewCalendar("New", QColor(Qt::green), std::nullopt, &error);
    manager().setSyncCalendar(chosen);
    gate.release();
    waitForSyncQueue();

    EXPECT_EQ(settings().calSyncCalendarID(), chosen.calendarIdentifier());
    const std::vector<CalendarEvent> mirrored = mirrors(chosen);
    ASSERT_EQ(mirrored.size(), 1u);
    // The entry was created with the early pattern and changed while the queue was held. The title
    // shows that the new calendar received the state after the change.
    EXPECT_EQ(mirrored[0].title(), "Late");
}

TEST_F(CalSyncTest, TargetResolution)
{
    const EventCalendar local = defaultCalendar();
    QString error;
    const EventCalendar work = *manager().createNewCalendar("Work", QColor(Qt::red), std::nullopt, &error);

    struct Row {
        const char* name;
        std::optional<QString> id;
        std::optional<QString> title;
        std::optional<QString> expect;
    };
    // An identifier wins over a title that no longer fits it. A title that belongs to a read-only
    // calendar gives no target at all instead of falling back to the default, which is used when
    // neither value is stored.
    const std::vector<Row> rows = {
        {"by identifier", work.calendarIdentifier(), "stale title", work.calendarIdentifier()},
        {"by exact title", std::nullopt, "Work", work.calendarIdentifier()},
        {"title of a read-only calendar", std::nullopt, "Birthdays", std::nullopt},
        {"nothing stored: default", std::nullopt, std::nullopt, local.calendarIdentifier()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both values are set for every row, because a successful lookup writes to them and would
        // otherwise carry over into the next row.
        settings().setCalSyncCalendarID(row.id);
        settings().setCalSyncCalendarName(row.title);
        const std::optional<EventCalendar> found = manager().getSyncCalendar();
        EXPECT_EQ(found ? std::optional(found->calendarIdentifier()) : std::nullopt, row.expect);
        // A target that was found is written back, so the two settings agree afterwards: in the
        // first row "stale title" becomes "Work".
        if (found) {
            EXPECT_EQ(settings().calSyncCalendarID(), found->calendarIdentifier());
            EXPECT_EQ(settings().calSyncCalendarName(), found->title());
        }
    }
}

TEST_F(CalSyncTest, CalendarsToChooseAndToCreate)
{
    QString error;
    const std::optional<EventCalendar> created = manager().createNewCalendar("Shifts", QColor(0x33, 0x66, 0x99),
                                                                             std::nullopt, &error);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->color(), "#336699");
    EXPECT_EQ(created->source().sourceType(), SourceType::Local);
    // An empty title is refused with an error text, and no calendar comes back.
    EXPECT_FALSE(manager().createNewCalendar("", QColor(Qt::red), std::nullopt, &error));
    EXPECT_FALSE(error.isEmpty());

    QStringList titles;
    for (const EventCalendar& calendar : manager().editableCalendars())
        titles << calendar.title();
    // The device also has calendars that cannot be written to, such as the birthday one; they must
    // not be offered as a target.
    EXPECT_EQ(titles, (QStringList{"Calendar", "Shifts"}));
    EXPECT_TRUE(manager().getCalendarWithName("Shifts"));
    // Titles are compared exactly, including upper and lower case.
    EXPECT_FALSE(manager().getCalendarWithName("shifts"));
    EXPECT_FALSE(manager().getCalendarWithName("Holidays"));
}

TEST_F(CalSyncTest, ChoosingATargetMovesMirrorsAndABirthdayCalendarStopsTheSync)
{
    syncInto(defaultCalendar());
    KVNEvent* entry = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    QString error;
    const EventCalendar work = *manager().createNewCalendar("Work", QColor(Qt::blue), std::nullopt, &error);
    // Unlike syncInto(), this also deals with mirrors that already exist: they leave the old
    // calendar and appear in the new one, and the entry's identifier has to lead to the moved
    // event.
    manager().setSyncCalendar(work);
    waitForSyncQueue();
    EXPECT_TRUE(mirrors(defaultCalendar()).empty());
    ASSERT_EQ(mirrors(work).size(), 1u);
    EXPECT_EQ(mirrors(work)[0].eventIdentifier(), entry->eventIdentifier());

    std::optional<EventCalendar> birthdays;
    // Found by its type, so the test does not hang on the calendar's title.
    for (const EventCalendar& calendar : EventStore().calendars())
        if (calendar.type() == CalendarType::Birthday)
            birthdays = calendar;
    ASSERT_TRUE(birthdays);
    manager().setSyncCalendar(birthdays);
    waitForSyncQueue();
    EXPECT_FALSE(manager().shouldSync());
    EXPECT_TRUE(mirrors(work).empty());
    // Asks the stored defaults directly, so a target that was cleared in the repository but left
    // in storage would be noticed.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().stringForKey("calSyncCalendarID"));
}

TEST_F(CalSyncTest, EveryCompletionIsCalledAlsoWhenThereIsNothingToDo)
{
    struct Row {
        const char* name;
        std::function<void(KVNCalSyncManager::Completion)> start;
        bool expectError;
    };
    // These run with an empty store and no target chosen. Having nothing to do counts as success,
    // so the completion must come without an error; a caller waiting for it would otherwise hang.
    const std::vector<Row> rows = {
        {"sync off", [](auto done) { manager().syncAllEventsWithBlock(done); }, false},
        {"no entries to sync", [](auto done) { manager().syncEventsWithBlock(done); }, false},
        {"no entries to un-sync", [](auto done) { manager().unSyncAllEventsWithBlock(done); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CompletionProbe probe;
        row.start(probe.block());
        ASSERT_TRUE(probe.waitForCall());
        EXPECT_TRUE(probe.onMainThread);
        EXPECT_EQ(probe.error.has_value(), row.expectError);
    }

    controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    controller.save();
    // Matches no calendar. It is set after the entry is created and saved, so it is the bulk sync
    // that meets the unknown target and has to report it, once, through its completion.
    settings().setCalSyncCalendarID("gone");
    CompletionProbe noCalendar;
    manager().syncEventsWithBlock(noCalendar.block());
    ASSERT_TRUE(noCalendar.waitForCall());
    EXPECT_TRUE(noCalendar.error);
    EXPECT_EQ(noCalendar.calls, 1);
    EXPECT_EQ(BackgroundTask::runningCount(), 0);
}

TEST_F(CalSyncTest, AuthorisationAnswers)
{
    // SetUp already obtained access, so the block must run before the call returns. The flag
    // becomes true just when it was both called in time and told that access is granted.
    bool answeredBeforeReturn = false;
    manager().getAuthorizationWithBlock([&](bool granted, std::optional<QString>) { answeredBeforeReturn = granted; });
    EXPECT_TRUE(answeredBeforeReturn);

    // A new home replaces the one in which access was granted, and the key below makes the event
    // store refuse there.
    TemporaryHome refusing;
    UserDefaults::standardUserDefaults().setBool(EventStore::kDenyAccessKey, true);
    EXPECT_FALSE(manager().isAuthorized());
    LogCapture log;
    // Left empty until the block runs, so "not answered yet" differs from "refused". This answer
    // may come through the main queue, which is therefore run below.
    std::optional<bool> answer;
    bool onMain = false;
    manager().getAuthorizationWithBlock([&](bool granted, std::optional<QString>) {
        answer = granted;
        onMain = DispatchQueue::main().isCurrent();
    });
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(log.contains("requestAccessToEntityType NO"));
}

TEST_F(CalSyncTest, AnEntryDeletedBeforeItsQueuedUpdateRunsIsNotMirrored)
{
    KVNEvent* entry = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    // The target is stored after the entry is created, so the entry has no mirror and the queued
    // update is what would make one. When the gate opens the entry is already erased, so an update
    // that went ahead would leave an event that belongs to nothing.
    syncInto(defaultCalendar());
    QueueGate gate;
    controller.updateEvent(entry);
    controller.deleteEvent(entry);
    gate.release();
    waitForSyncQueue();
    EXPECT_TRUE(mirrors(defaultCalendar()).empty());
}

// A plan fill's change to a day queues mirror work that finds the entry through the
// fill's own context, which sees neither an erase nor a stamp made on the main thread
// meanwhile, nor the identifier the main thread's own mirror work writes.
TEST_F(CalSyncTest, ChangesOnTheMainThreadWhileAFillsMirrorWorkWaitsLeaveOneMirrorPerEntry)
{
    struct Row {
        const char* name;
        std::function<void(KVNDataController&)> onMain;
    };
    const std::vector<Row> rows = {
        {"erased", [this](KVNDataController& main) { main.deleteShiftEventWithUser(owner(), 2024, 5, 12); }},
        {"stamped again",
         [this](KVNDataController& main) { main.updateOrCreateShiftEventWithUser(owner(), early, 2024, 5, 12); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Sync is switched off first, so the entry starts without a mirror and the fill's queued
        // work is what wants to create one.
        settings().setCalSyncCalendarID(std::nullopt);
        KVNEvent* entry = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12); // no mirror yet
        syncInto(defaultCalendar());

        QueueGate gate;
        bool filled = false;
        // Both ends are 12 May and the sequence holds one pattern, so the fill changes just this
        // one entry.
        controller.setRepetitionShiftFrom(localDate(2024, 5, 12, 8), localDate(2024, 5, 12, 8), {late}, owner(),
                                          [&filled](bool) { filled = true; });
        // Once the new pattern shows on the main thread's entry, the fill's change has been made
        // while its mirror work still waits behind the gate. That is the moment for the change on
        // the main thread.
        ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return entry->shiftPattern() == late; }, 20));
        row.onMain(controller);
        gate.release();
        // Waited for after the release, so the test does not depend on the fill being able to
        // finish while the queue is held.
        ASSERT_TRUE(DispatchQueue::main().runUntil([&filled] { return filled; }, 20));
        waitForSyncQueue();

        EXPECT_EQ(describeMirrors(mirrors(defaultCalendar())), describeEntries(controller.allEventsWithUser(owner())));
        // Clears the day for the next row, which creates its own entry there.
        controller.deleteShiftEventWithUser(owner(), 2024, 5, 12);
        waitForSyncQueue();
    }
}

TEST_F(CalSyncTest, CreatingOnAnotherThreadWhileTheQueueWorksKeepsEveryMirror)
{
    syncInto(defaultCalendar());
    std::vector<KVNEvent*> onMain;
    for (int day = 1; day <= 10; ++day)
        onMain.push_back(controller.createShiftEventWithUser(owner(), early, 2024, 6, day));
    controller.save();

    // A plan fill creates entries on a background queue while the main thread's changes
    // are mirrored on the sync queue.
    std::atomic<bool> filled{false};
    // Managed objects belong to the context they came from, so this thread opens its own
    // controller and looks up the user and the pattern again instead of capturing the main
    // thread's.
    DispatchQueue::global().async([&filled] {
        KVNDataController background;
        KVNUser* user = background.defaultUser();
        KVNShiftPattern* pattern = background.allShiftPatterns().value(0);
        for (int day = 1; day <= 10; ++day)
            background.createShiftEventWithUser(user, pattern, 2024, 7, day);
        background.save();
        filled = true;
    });
    // Runs while the other thread is creating entries, so both work on the calendar at once. A
    // write based on an outdated view of the calendar would lose events of the other side.
    for (KVNEvent* entry : onMain)
        controller.updateShiftEvent(entry, late);
    ASSERT_TRUE(DispatchQueue::main().runUntil([&filled] { return filled.load(); }, 20));
    waitForSyncQueue();
    // Ten entries of June, updated in place, and ten of July from the background thread.
    EXPECT_EQ(mirrors(defaultCalendar()).size(), 20u);
}

// Everything written while the application is used (the store with its journal files,
// the settings, a device calendar) is the owner's only, in folders only the owner can
// enter: in the store's home and in the home of the settings and device calendars.
TEST_F(CalSyncTest, EverythingWrittenIsTheOwnersOnly)
{
    syncInto(defaultCalendar());
    settings().save();
    KVNEvent* entry = controller.createShiftEventWithUser(owner(), early, 2024, 5, 12);
    ASSERT_TRUE(mirrorOf(entry));
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    waitForSyncQueue();

    const QString store = KVNCoreDataManager::sharedManager().persistentStoreCoordinator()->persistentStorePath();
    // The first step goes from the store file to its folder, the second to the folder above it.
    const QString storeHome = QFileInfo(QFileInfo(store).absolutePath()).absolutePath();
    QStringList seen;
    QStringList open;
    for (const QString& root : {FileManager::homeDirectory(), storeHome}) {
        // Hidden and system entries are included, since a file left out of the walk would go
        // unchecked.
        QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QFileInfo entry(walk.next());
            struct stat status {};
            // lstat reports on a link itself rather than on what it points to.
            ASSERT_EQ(::lstat(QFile::encodeName(entry.filePath()).constData(), &status), 0);
            // The mask keeps the set-user, set-group and sticky bits too, so one of those being
            // set also counts as a wrong mode.
            const int mode = int(status.st_mode & 07777);
            seen << entry.fileName();
            if (mode != (entry.isDir() ? 0700 : 0600))
                open << QStringLiteral("%1 %2").arg(entry.filePath()).arg(mode, 0, 8);
        }
    }
    EXPECT_EQ(open, QStringList());
    // Without this check the test would pass if the walk found nothing. The -wal and -shm files
    // are the ones SQLite keeps beside a database in write-ahead mode.
    for (const QString& name : {QStringLiteral("MainData.sqlite"), QStringLiteral("MainData.sqlite-wal"),
                                QStringLiteral("MainData.sqlite-shm"), QStringLiteral("standard.json"),
                                defaultCalendar().calendarIdentifier() + ".ics", QStringLiteral("calendars")})
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

// However stamps, edits, erases and plan fills interleave with the mirror work they queue
// (nothing waits for it: the user taps on), once the queue is idle the calendar holds one
// mirror for each of the owner's entries and nothing else. Each run starts with entries
// made before sync was on, turns sync on, and then changes a fortnight at random.
TEST_F(CalSyncTest, OnceTheQueueIsIdleTheMirrorsAreExactlyTheOwnersEntries)
{
    settings().setSyncMemoToCal(true);
    const EventCalendar calendar = defaultCalendar();
    KVNShiftPattern* const patterns[] = {early, late};
    // The seed is fixed, so the sequence of choices repeats from one execution to the next; how
    // the threads interleave can still differ. The remainder is used instead of a standard
    // distribution because distributions may give other numbers with another library.
    std::mt19937 random(20240510);
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    const auto someDay = [&] { return 1 + pick(14); };

    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(QStringLiteral("run %1").arg(run).toStdString());
        // Moves on by one to three days, which leaves gaps: picks of 0 and then 2 give the days 1,
        // 2 and 5. Later steps thus meet both filled and empty days.
        for (int day = 1; day <= 14; day += 1 + pick(3))
            controller.createShiftEventWithUser(owner(), patterns[pick(2)], 2024, 5, day);
        controller.save();
        // Starts mirroring the entries made above and is not waited for, so the steps below run
        // into that bulk work.
        manager().setSyncCalendar(calendar);

        int fillsRunning = 0;
        for (int step = 0; step < 30; ++step) {
            const int day = someDay();
            switch (pick(6)) {
            case 0:
            case 1: controller.updateOrCreateShiftEventWithUser(owner(), patterns[pick(2)], 2024, 5, day); break;
            case 2: controller.deleteShiftEventWithUser(owner(), 2024, 5, day); break;
            case 3:
                // A day's note is edited if there is one and created otherwise.
                if (KVNEvent* note = controller.noteEventWithUser(owner(), 2024, 5, day)) {
                    note->setNote(QStringLiteral("Note %1").arg(step));
                    controller.updateEvent(note);
                } else {
                    controller.createNoteEventWithUser(owner(), 2024, 5, day, 0, "", QStringLiteral("New %1").arg(step),
                                                       true);
                }
                break;
            // On a day without a note the lookup gives null, so this step also passes null to
            // deleteEvent().
            case 4: controller.deleteEvent(controller.noteEventWithUser(owner(), 2024, 5, day)); break;
            case 5: {
                // Covers one to four days and may run past the fortnight: from day 14 it can reach
                // 17 May.
                const int lastDay = day + pick(4);
                const QList<KVNShiftPattern*> sequence{patterns[pick(2)], patterns[pick(2)]};
                // Counted before the call, so the number is right even if the completion were to
                // come during it.
                ++fillsRunning;
                controller.setRepetitionShiftFrom(localDate(2024, 5, day, 8), localDate(2024, 5, lastDay, 8), sequence,
                                                  owner(), [&fillsRunning](bool) { --fillsRunning; });
                break;
            }
            }
            // In about one step of four the main queue is drained, so work handed back to it lands
            // between the changes at varying points and not just at the end.
            if (pick(4) == 0)
                DispatchQueue::main().runUntilIdle();
        }
        // Fills queue mirror work of their own, so they must end before the wait for the sync
        // queue means that nothing more is coming.
        ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return fillsRunning == 0; }, 20));
        waitForSyncQueue();
        ASSERT_EQ(describeMirrors(mirrors(calendar)), describeEntries(controller.allEventsWithUser(owner())));

        // The next run starts without sync, mirrors or entries.
        manager().setSyncCalendar(std::nullopt);
        // The target is removed while the entries still exist, so the empty calendar checked next
        // comes from switching sync off and not from erasing the entries.
        waitForSyncQueue();
        ASSERT_EQ(mirrors(calendar), std::vector<CalendarEvent>());
        for (KVNEvent* entry : controller.allEventsWithUser(owner()))
            controller.deleteEvent(entry);
        controller.save();
    }
}

// What the user wrote and named (shift names, note texts, the calendar's name) is in the
// mirror's debug lines only: warnings, which stay on wherever the app runs, carry none of it.
TEST_F(CalSyncTest, WhatTheUserWroteOrNamedIsLoggedOnlyInDebugLines)
{
    settings().setSyncMemoToCal(true);
    QString error;
    const std::optional<EventCalendar> shifts = manager().createNewCalendar("Aiko's rota", QColor("#336699"),
                                                                            std::nullopt, &error);
    ASSERT_TRUE(shifts) << error.toStdString();
    manager().setSyncCalendar(shifts);
    waitForSyncQueue();
    KVNShiftPattern* ward = addPattern({"Ward 7 nights", "22:00", 480});

    // Opened after the calendar is set up, so the lines come from the steps below.
    LogCapture log;
    controller.createShiftEventWithUser(owner(), ward, 2024, 5, 12);
    controller.createNoteEventWithUser(owner(), 2024, 5, 13, 0, "", "Call Dr. Sato", true);
    waitForSyncQueue();
    // The loss of the calendar is what provokes a warning, at a moment when the shift's name, the
    // note's text and the calendar's name are all at hand.
    ASSERT_TRUE(QFile::remove(EventStore::directory() + shifts->calendarIdentifier() + ".ics"));
    controller.createShiftEventWithUser(owner(), ward, 2024, 5, 14);
    waitForSyncQueue();

    const QString debug = log.lines(Log::Level::Debug).join('\n');
    const QString warnings = log.lines(Log::Level::Warning).join('\n');
    // Makes sure a warning was written; with no warnings at all the checks for missing names would
    // pass without meaning anything.
    EXPECT_TRUE(warnings.contains("sync stopped")) << warnings.toStdString();
    for (const char* own : {"Ward 7 nights", "Call Dr. Sato", "Aiko's rota"}) {
        // The debug lines must contain the text, which proves that it did pass through the log and
        // was kept out of the warnings.
        EXPECT_TRUE(debug.contains(own)) << own;
        EXPECT_FALSE(warnings.contains(own)) << own;
    }
}
