/*
 * Tests the data controller by writing persons, shift patterns, shifts, notes and holidays through
 * it and reading them back through its own queries, so that both sides are checked together. The
 * fixture supplies the controller and addPattern, and defaultUser gives the owner that the entries
 * hang on. Where a test asks what reached the file, it first runs saveContextToPersistentStore on
 * the shared manager and then counts, in two tests through a second manager on the same file. The
 * threaded tests make their own controller inside each thread and hand over uuids, while the main
 * thread runs its queue until they finish.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <algorithm>

#include <atomic>

// Adds helpers that turn lists of entities into plain values, so that one comparison covers
// content, order and duplicates and a failure prints something readable.
class DataControllerTest : public KorvaneStoreFixture {
protected:
    // The position is part of the text, so comparing with A@0, C@1 checks the order of the list
    // and the stored numbering at once. A gap or a repeated number left by a move or a delete
    // shows even when the order is right.
    static QStringList names(const QList<KVNShiftPattern*>& patterns)
    {
        QStringList result;
        for (auto* p : patterns)
            result << QStringLiteral("%1@%2").arg(p->name()).arg(p->position());
        return result;
    }

    // Keeps the order and the duplicates of the query result: {10, 10, 11} means two entries on
    // the 10th. Month and kind are dropped, so 1 May and 1 June both come out as 1.
    static QList<int> days(const QList<KVNEvent*>& events)
    {
        QList<int> result;
        for (auto* e : events)
            result << e->day();
        return result;
    }
};

TEST_F(DataControllerTest, OwnerIsMadeOnceOnAnEmptyStore)
{
    // The owner is created by the first defaultUser call, which can only be seen when the store
    // holds no person before it.
    wipeStore();
    EXPECT_EQ(controller.userCount(), 0u);
    KVNUser* owner = controller.defaultUser();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->name(), "Me");
    EXPECT_TRUE(owner->isDefault());
    EXPECT_EQ(owner->position(), 0);
    ASSERT_TRUE(owner->defaultCompany());
    EXPECT_EQ(owner->defaultCompany()->name(), "Me's Workplace");
    EXPECT_FALSE(owner->uuid().isEmpty());
    // The second call has to find the same object again; together with the count of 1 this shows
    // that asking for the owner repeatedly adds nobody.
    EXPECT_EQ(controller.defaultUser(), owner);
    EXPECT_EQ(controller.userCount(), 1u);
    EXPECT_EQ(controller.userWithUUID(owner->uuid()), owner);
    EXPECT_EQ(controller.companyWithUUID(owner->defaultCompany()->uuid()), owner->defaultCompany());
}

TEST_F(DataControllerTest, AddedPersonsShareTheOwnersCompanyAndGoLast)
{
    KVNUser* owner = controller.defaultUser();
    KVNUser* added = controller.addUserWithName(QStringLiteral("Ken"));
    // Positions count from 0 and the owner holds 0, so the added persons get 1 and then 2.
    EXPECT_EQ(added->position(), 1);
    EXPECT_EQ(added->defaultCompany(), owner->defaultCompany());
    EXPECT_FALSE(added->isDefault());
    KVNUser* third = controller.addUserWithName(QStringLiteral("Mio"));
    EXPECT_EQ(third->position(), 2);

    // The place in this list becomes the position: Mio 0, Me 1, Ken 2. The owner may lose the
    // first place, and allUsers has to follow the new order.
    controller.updateUserOrder({third, owner, added});
    QStringList order;
    for (KVNUser* user : controller.allUsers())
        order << user->name();
    EXPECT_EQ(order, QStringList({"Mio", "Me", "Ken"}));
    EXPECT_FALSE(controller.managedObjectContext()->hasChanges()) << "the new order is saved";
}

TEST_F(DataControllerTest, StampingTwiceLeavesOneEntryWithTheSecondPattern)
{
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* early = addPattern({QStringLiteral("early"), QStringLiteral("6:00"), 480});
    KVNShiftPattern* night = addPattern({QStringLiteral("night"), QStringLiteral("22:00"), 600});
    controller.updateOrCreateShiftEventWithUser(owner, early, 2024, 3, 10);
    KVNEvent* first = controller.shiftEventWithUser(owner, 2024, 3, 10);
    ASSERT_TRUE(first);
    // Copied before the second stamp, because first and stamped turn out to be the same object;
    // read afterwards, the value would only be compared with itself.
    const double created = first->createDate();
    controller.updateOrCreateShiftEventWithUser(owner, night, 2024, 3, 10);

    const QList<KVNEvent*> month = controller.shiftEventsWithUser(owner, 2024, 3);
    ASSERT_EQ(month.size(), 1);
    KVNEvent* stamped = month.first();
    EXPECT_EQ(stamped, first);
    EXPECT_EQ(stamped->shiftPattern(), night);
    EXPECT_EQ(stamped->duration(), 600);
    // startDateTime is a number of seconds from the reference date, so it is wrapped in Date to
    // compare it with a local wall time. 22:00 is the start of the night pattern; 6:00 here would
    // mean that the entry changed its pattern but kept the old start.
    EXPECT_EQ(Date(stamped->startDateTime()), localDate(2024, 3, 10, 22, 0));
    EXPECT_EQ(stamped->createDate(), created);
    EXPECT_FALSE(stamped->isAllday());
    EXPECT_EQ(stamped->user(), owner);
}

TEST_F(DataControllerTest, ErasingRemovesOnlyTheDaysShift)
{
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* day = addPattern({QStringLiteral("day")});
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 3, 10);
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 3, 11);
    // A note on the same day as a shift, so that erasing the shift has a neighbour it must spare.
    controller.createNoteEventWithUser(owner, 2024, 3, 10, 0, QStringLiteral("☀️"), QStringLiteral("memo"), true);

    controller.deleteShiftEventWithUser(owner, 2024, 3, 12); // nothing there
    // Erasing a day without a shift has no effect: the shift and the note of the 10th and the
    // shift of the 11th are all still there.
    EXPECT_EQ(days(controller.allEventsWithUser(owner)), QList<int>({10, 10, 11}));
    controller.deleteShiftEventWithUser(owner, 2024, 3, 10);
    EXPECT_EQ(controller.shiftEventWithUser(owner, 2024, 3, 10), nullptr);
    EXPECT_TRUE(controller.noteEventWithUser(owner, 2024, 3, 10));
    EXPECT_TRUE(controller.shiftEventWithUser(owner, 2024, 3, 11));

    // The April shift lies just outside the month erased next. March holds the shift of the 11th
    // and the note of the 10th by now, and of these only the shift may go.
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 4, 1);
    controller.deleteShiftEventsWithUser(owner, 2024, 3);
    EXPECT_TRUE(controller.shiftEventsWithUser(owner, 2024, 3).isEmpty());
    EXPECT_EQ(controller.shiftEventsWithUser(owner, 2024, 4).size(), 1);
    EXPECT_TRUE(controller.noteEventWithUser(owner, 2024, 3, 10)) << "notes are not shifts";
}

TEST_F(DataControllerTest, NoteEntriesCarryTheirFields)
{
    KVNUser* owner = controller.defaultUser();
    // Holds the current time still, so that createDate can be compared with an exact moment
    // instead of a range.
    ScopedNow now(localDate(2024, 1, 2, 3, 4, 5));
    // This overload takes a type and a text for each of two icons; the shorter one used elsewhere
    // in these tests takes a single pair.
    KVNEvent* note = controller.createNoteEventWithUser(owner, 2024, 3, 10, 0, QStringLiteral("🎂"), 1,
                                                        QStringLiteral("gift.png"), QStringLiteral("party"), false);
    EXPECT_EQ(note->type(), KVNEvent::EventTypeNote);
    EXPECT_EQ(note->duration(), 1440);
    EXPECT_TRUE(note->isAllday());
    EXPECT_EQ(note->iconType2(), 1);
    EXPECT_EQ(note->icon2(), "gift.png");
    EXPECT_EQ(note->createDate(), localDate(2024, 1, 2, 3, 4, 5).timeIntervalSinceReferenceDate());
    EXPECT_EQ(note->updateDate(), note->createDate());
    EXPECT_EQ(note->googleSyncDate(), 0);
    EXPECT_EQ(Date(note->startDateTime()), localDate(2024, 3, 10));
    // 1440 minutes from midnight end at the next midnight because this day has 24 hours; on a day
    // when the clocks change, the end would miss midnight by the size of the change.
    EXPECT_EQ(note->endDate(), localDate(2024, 3, 11));
    EXPECT_EQ(controller.noteEventWithUser(owner, 2024, 3, 10), note);
}

// From/to windows include the start and exclude the end; from/days windows the reverse.
TEST_F(DataControllerTest, TheTwoKindsOfTimeWindow)
{
    KVNUser* owner = controller.defaultUser();
    // The two entries with this pattern start exactly on the edges of the window, midnight on 1
    // May and midnight on 1 June, so the day a query returns tells which edge it includes.
    KVNShiftPattern* off = addPattern({QStringLiteral("off"), QStringLiteral("0:00"), 1440});
    off->setIsHoliday(true);
    KVNShiftPattern* late = addPattern({QStringLiteral("late"), QStringLiteral("13:00"), 480});
    controller.updateOrCreateShiftEventWithUser(owner, off, 2024, 5, 1); // 2024-05-01 00:00
    controller.updateOrCreateShiftEventWithUser(owner, late, 2024, 5, 15);
    controller.updateOrCreateShiftEventWithUser(owner, off, 2024, 6, 1); // 2024-06-01 00:00
    controller.createNoteEventWithUser(owner, 2024, 5, 20, 0, QString(), QStringLiteral("n"), false);
    controller.createNoteEventWithUser(owner, 2024, 6, 1, 0, QString(), QStringLiteral("n"), false);

    const Date from = localDate(2024, 5, 1);
    const Date to = localDate(2024, 6, 1);
    EXPECT_EQ(days(controller.shiftEventsWithUser(owner, from, to)), QList<int>({1, 15}));
    // 31 days from 1 May reach 1 June at 00:00. The 1 at the end of the result is therefore 1
    // June, not 1 May, and it comes after 15 because the entries are ordered by start and not by
    // day number.
    EXPECT_EQ(days(controller.shiftEventsWithUser(owner, from, 31u)), QList<int>({15, 1}));
    EXPECT_EQ(days(controller.noteEventsWithUser(owner, from, 31u)), QList<int>({20, 1}));
    EXPECT_EQ(days(controller.shiftEventsWithUser(owner, late, from, to)), QList<int>({15}));
    EXPECT_EQ(controller.shiftEventCountWithUser(owner, off, from, to), 1);
    EXPECT_EQ(controller.shiftEventCountWithUser(owner, off, 2024, 6), 1);
    EXPECT_EQ(days(controller.shiftEventsWithUser(owner, off, 2024, 5)), QList<int>({1}));
    // The window opens at the very moment the late shift starts, so that entry is included. There
    // is no end, so the shift and the note of 1 June both follow, as 1 and 1.
    EXPECT_EQ(days(controller.allEventsWithUser(owner, localDate(2024, 5, 15, 13, 0))), QList<int>({15, 20, 1, 1}));
}

// A stretch of a month read in one query answers for each of its days as the one-day
// queries do: entries in the file and unsaved ones, an unsaved erasure, other persons,
// other kinds, other months and days outside the stretch.
TEST_F(DataControllerTest, AStretchOfAMonthAnswersAsItsOneDayQueries)
{
    KVNUser* owner = controller.defaultUser();
    KVNUser* other = controller.addUserWithName(QStringLiteral("Other"));
    KVNShiftPattern* day = addPattern({QStringLiteral("day"), QStringLiteral("9:00"), 480});
    // Days 3 and 28 lie directly outside the stretch 4 to 27 that is read below, which catches a
    // query that is off by one at either end.
    for (int d : {3, 5, 9, 10, 28})
        controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 5, d);
    // The owner has no May shift on day 4 or day 6. A query that forgot the person would return
    // day 4 from this entry, and one that forgot the month would return day 6 from the June entry.
    controller.updateOrCreateShiftEventWithUser(other, day, 2024, 5, 4);
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 6, 6);
    controller.createNoteEventWithUser(owner, 2024, 5, 5, 0, QString(), QStringLiteral("saved"), false);
    addHoliday(QDate(2024, 5, 6));
    controller.save();
    // Everything up to here goes into the file. The changes below stay pending, so the stretch
    // query has to combine rows of the file with inserts and a delete that the file does not know
    // of.
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 5, 7); // unsaved
    controller.createNoteEventWithUser(owner, 2024, 5, 8, 0, QString(), QStringLiteral("unsaved"), false);
    controller.deleteShiftEventWithUser(owner, 2024, 5, 9); // unsaved erasure
    addHoliday(QDate(2024, 5, 8));

    const QHash<int, KVNEvent*> shifts = controller.eventsByDayWithUser(owner, KVNEvent::EventTypeShift, 2024, 5, 4,
                                                                        27);
    const QHash<int, KVNEvent*> notes = controller.eventsByDayWithUser(owner, KVNEvent::EventTypeNote, 2024, 5, 4, 27);
    const QSet<int> holidays = controller.holidayDaysAtYear(2024, 5, 4, 27);
    // Days without an entry are compared too: value gives null for a missing key, which has to
    // match the null of the one-day query.
    for (int d = 1; d <= 31; ++d) {
        const bool inStretch = d >= 4 && d <= 27;
        EXPECT_EQ(shifts.value(d), inStretch ? controller.shiftEventWithUser(owner, 2024, 5, d) : nullptr) << d;
        EXPECT_EQ(notes.value(d), inStretch ? controller.noteEventWithUser(owner, 2024, 5, d) : nullptr) << d;
        EXPECT_EQ(holidays.contains(d), inStretch && controller.isHolidayAtYear(2024, 5, d)) << d;
    }
    // The loop would also pass if both kinds of query were wrong in the same way, so the days are
    // fixed here as well: 5 and 10 come from the file, 7 is pending, and 9 is gone through the
    // pending erasure.
    EXPECT_EQ(QSet<int>(shifts.keyBegin(), shifts.keyEnd()), QSet<int>({5, 7, 10}));
    EXPECT_EQ(QSet<int>(notes.keyBegin(), notes.keyEnd()), QSet<int>({5, 8}));
    EXPECT_EQ(holidays, QSet<int>({6, 8}));
}

TEST_F(DataControllerTest, HolidayEntriesAreLeftOutOfAPersonsEntries)
{
    KVNUser* owner = controller.defaultUser();
    controller.createNoteEventWithUser(owner, 2024, 1, 2, 0, QString(), QStringLiteral("note"), false);
    KVNEvent* holiday = controller.createEvent();
    // The holiday gets the owner as its user on purpose, so that its absence from the owner's
    // entries cannot come from a missing user.
    holiday->setUser(owner);
    holiday->setType(KVNEvent::EventTypeHoliday);
    holiday->setIsHoliday(true);
    holiday->setYear(2024);
    holiday->setMonth(1);
    holiday->setDay(1);
    // Runs after the type and the date fields are set, because the start is worked out from them.
    holiday->updateStartDate();
    controller.save();
    EXPECT_EQ(days(controller.allEventsWithUser(owner)), QList<int>({2}));
    EXPECT_EQ(controller.countOfEventsWithPredicate(KVNEvent::Key::isHoliday == true), 1);
    // The plain 2 pins the stored number of EventTypeHoliday; renumbering the constants would give
    // rows in existing files another meaning, and would fail here.
    EXPECT_EQ(controller.fetchEventWithPredicate(KVNEvent::Key::type == 2), holiday);
}

TEST_F(DataControllerTest, MovingAPatternRenumbersTheList)
{
    KVNCompany* company = controller.defaultUser()->defaultCompany();
    for (const char* name : {"A", "B", "C", "D"})
        addPattern({QString::fromLatin1(name)});
    EXPECT_EQ(names(controller.shiftPatternsWithCompany(company)), QStringList({"A@0", "B@1", "C@2", "D@3"}));
    // The target index counts in the list without the moved pattern: taking A out leaves B, C, D,
    // and putting it in at 2 gives B, C, A, D. Counted in the old list, A would land before C
    // instead.
    controller.moveShirtPatternFromIndex(0, 2, company);
    EXPECT_EQ(names(controller.shiftPatternsWithCompany(company)), QStringList({"B@0", "C@1", "A@2", "D@3"}));
    EXPECT_FALSE(controller.managedObjectContext()->hasChanges()) << "the new order is saved";
    controller.moveShirtPatternFromIndex(3, 0, company);
    EXPECT_EQ(names(controller.shiftPatternsWithCompany(company)), QStringList({"D@0", "B@1", "C@2", "A@3"}));
    // The two indexes are treated differently when out of range. A bad source is ignored, while a
    // target past the end is held to the end, so B moves from 1 to 3 in D, B, C, A.
    controller.moveShirtPatternFromIndex(9, 0, company); // no such pattern: nothing moves
    controller.moveShirtPatternFromIndex(1, 9, company); // past the end: goes last
    EXPECT_EQ(names(controller.shiftPatternsWithCompany(company)), QStringList({"D@0", "C@1", "A@2", "B@3"}));
}

TEST_F(DataControllerTest, DeletingAPatternRemovesItsEntriesOfEveryPerson)
{
    KVNUser* owner = controller.defaultUser();
    KVNUser* ken = controller.addUserWithName(QStringLiteral("Ken"));
    KVNCompany* company = owner->defaultCompany();
    // B stands between A and the two others, so deleting it leaves a gap that has to be closed: C
    // and D go from 2 and 3 to 1 and 2.
    KVNShiftPattern* a = addPattern({QStringLiteral("A")});
    KVNShiftPattern* b = addPattern({QStringLiteral("B")});
    addPattern({QStringLiteral("C")});
    addPattern({QStringLiteral("D")});
    controller.updateOrCreateShiftEventWithUser(owner, b, 2024, 3, 1);
    controller.updateOrCreateShiftEventWithUser(ken, b, 2024, 3, 2);
    controller.updateOrCreateShiftEventWithUser(ken, a, 2024, 3, 3);
    EXPECT_TRUE(controller.isShiftPatternUsed(b));
    EXPECT_EQ(controller.shiftPatternWithUUID(b->uuid()), b);

    // Taken while the pattern still exists, as the lookup after the delete needs it.
    const QString uuid = b->uuid();
    controller.deleteShiftPattern(b);
    EXPECT_EQ(names(controller.shiftPatternsWithCompany(company)), QStringList({"A@0", "C@1", "D@2"}));
    EXPECT_EQ(controller.shiftPatternWithUUID(uuid), nullptr);
    EXPECT_TRUE(controller.allEventsWithUser(owner).isEmpty());
    EXPECT_EQ(days(controller.allEventsWithUser(ken)), QList<int>({3}));
    EXPECT_EQ(controller.allShiftPatterns().size(), 3);

    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    // An empty predicate matches each entry. Of the three stamped, Ken's entry with pattern A is
    // the one left, now counted after the delete has been written out too.
    EXPECT_EQ(controller.countOfEventsWithPredicate(EntityPredicate<KVNEvent>()), 1);
}

TEST_F(DataControllerTest, EditedPatternReachesItsEntries)
{
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* day = addPattern({QStringLiteral("day"), QStringLiteral("8:00"), 540});
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 3, 10);
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 3, 11);
    // Moving the start keeps the end: 8:00 plus 540 minutes ends at 17:00, so a start at 9:30
    // leaves 450 minutes. Only the time of day of the given moment counts, not its date.
    day->setStartDate(localDate(2000, 1, 1, 9, 30));
    // Entries hold a start and a duration of their own, so the edited pattern has to be passed on
    // to them.
    controller.updateShiftPattern(day);
    for (KVNEvent* event : controller.shiftEventsWithShiftPattern(day)) {
        EXPECT_EQ(event->duration(), 450);
        EXPECT_EQ(Date(event->startDateTime()), localDate(2024, 3, event->day(), 9, 30));
    }
    // Without this count the loop above would also pass if the query found no entries at all.
    EXPECT_EQ(controller.shiftEventsWithShiftPattern(day).size(), 2);
}

TEST_F(DataControllerTest, DeletingAPersonDeletesTheirEntries)
{
    KVNUser* owner = controller.defaultUser();
    KVNUser* ken = controller.addUserWithName(QStringLiteral("Ken"));
    KVNShiftPattern* day = addPattern({QStringLiteral("day")});
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 3, 10);
    controller.updateOrCreateShiftEventWithUser(ken, day, 2024, 3, 10);
    controller.createNoteEventWithUser(ken, 2024, 3, 11, 0, QString(), QStringLiteral("n"), false);
    // Written out first, so that the delete below has to remove rows from the file and not just
    // drop pending inserts.
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    QList<int> kenDays = days(ken->events()); // a to-many relation has no order
    std::sort(kenDays.begin(), kenDays.end());
    EXPECT_EQ(kenDays, QList<int>({10, 11}));
    EXPECT_EQ(owner->defaultCompany()->users().size(), 2);
    EXPECT_EQ(owner->defaultCompany()->shiftPatterns(), QList<KVNShiftPattern*>({day}));
    EXPECT_EQ(day->events().size(), 2);

    // Ken shares the company and the day pattern with the owner and has a shift on the same date.
    // The delete must take Ken's two entries, while the company, the pattern and the owner's entry
    // stay and lose only their links to Ken.
    controller.deleteUser(ken);
    EXPECT_EQ(owner->defaultCompany()->users(), QList<KVNUser*>({owner}));
    EXPECT_EQ(day->events().size(), 1);
    EXPECT_EQ(controller.userCount(), 1u);
    EXPECT_EQ(controller.countOfEventsWithPredicate(EntityPredicate<KVNEvent>()), 1);
    EXPECT_EQ(controller.shiftEventWithUser(owner, 2024, 3, 10)->shiftPattern(), day);
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    EXPECT_EQ(controller.countOfEventsWithPredicate(KVNEvent::Key::user == nullptr), 0) << "no orphans in the file";
    EXPECT_EQ(controller.allShiftPatterns().size(), 1);
}

// A controller off the main thread works on the background context: it sees what the
// main context holds, and what it saves shows on the main thread.
TEST_F(DataControllerTest, BackgroundControllerSeesTheMainContext)
{
    KVNUser* owner = controller.defaultUser();
    KVNShiftPattern* day = addPattern({QStringLiteral("day")});
    controller.updateOrCreateShiftEventWithUser(owner, day, 2024, 3, 10);
    // Only the uuids cross to the other thread. Entities belong to the context they were read
    // from, so the background controller looks up its own objects for the same rows.
    const QString ownerId = owner->uuid();
    const QString patternId = day->uuid();

    std::atomic<bool> done = false;
    // Can be a plain bool because it is written before done is set and read after done was seen
    // true; the atomic orders the two accesses.
    bool seen = false;
    DispatchQueue::global().async([&] {
        KVNDataController background;
        KVNUser* user = background.userWithUUID(ownerId);
        seen = user && background.shiftEventWithUser(user, 2024, 3, 10) != nullptr;
        if (user)
            background.updateOrCreateShiftEventWithUser(user, background.shiftPatternWithUUID(patternId), 2024, 3, 11);
        done = true;
    });
    // Keeps the main queue running while it waits, so that work handed to the main thread can be
    // carried out in the meantime.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return done.load(); }, 10));
    EXPECT_TRUE(seen);
    EXPECT_EQ(days(controller.shiftEventsWithUser(owner, 2024, 3)), QList<int>({10, 11}));
}

// Two threads that run the save chain at the same time both return, and everything
// both of them wrote reaches the file.
TEST_F(DataControllerTest, TwoThreadsRunningTheSaveChain)
{
    KVNUser* owner = controller.defaultUser();
    // The pattern and the owner exist before the threads start, so both threads find the same ones
    // and neither has to create them.
    addPattern({QStringLiteral("day")});
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    const QString ownerId = owner->uuid();

    std::atomic<int> finished = 0;
    // Each thread uses its own controller and its own copies of the person and the pattern. It
    // runs the chain after each entry, 28 times in all, so the chains of the two threads get many
    // chances to overlap.
    auto writer = [&](bool shifts) {
        KVNDataController background;
        KVNUser* user = background.userWithUUID(ownerId);
        KVNShiftPattern* shift = background.allShiftPatterns().value(0);
        for (int day = 1; day <= 28; ++day) {
            if (shifts)
                background.updateOrCreateShiftEventWithUser(user, shift, 2025, 2, day);
            else
                background.createNoteEventWithUser(user, 2025, 2, day, 0, QString(), QStringLiteral("n"), false);
            KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
        }
        ++finished;
    };
    std::thread first(writer, true);
    std::thread second(writer, false);
    // Comes before the joins because a join blocks this thread: a chain that waited for the main
    // queue would then never end, and the test would hang instead of failing.
    const bool bothReturned = DispatchQueue::main().runUntil([&] { return finished.load() == 2; }, 30);
    first.join();
    second.join();
    // Checked after the joins, since a failed ASSERT leaves the function and destroying a thread
    // that is still joinable ends the whole process.
    ASSERT_TRUE(bothReturned);

    KVNCoreDataManager reader; // a fresh stack on the same file
    FetchRequest request(KVNEvent::entityName());
    // Two threads with 28 entries each make 56. The count by type below shows that the halves are
    // even, so neither thread's entries stand in for lost ones of the other.
    EXPECT_EQ(reader.managedObjectContext()->countForFetchRequest(request), 56);
    request.predicate = KVNEvent::Key::type == 0;
    EXPECT_EQ(reader.managedObjectContext()->countForFetchRequest(request), 28);
}

TEST_F(DataControllerTest, DeleteAllDataEmptiesTheFile)
{
    KVNUser* owner = controller.defaultUser();
    // Leaves at least one row for each of the four entities counted below: the owner, the owner's
    // company, the pattern and the entry. Otherwise a zero could come from a table that was empty
    // all along.
    controller.updateOrCreateShiftEventWithUser(owner, addPattern({QStringLiteral("day")}), 2024, 3, 10);
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    KVNCoreDataManager::sharedManager().deleteAllData();

    KVNCoreDataManager reader;
    for (const QString& entity :
         {KVNEvent::entityName(), KVNShiftPattern::entityName(), KVNUser::entityName(), KVNCompany::entityName()})
        EXPECT_EQ(reader.managedObjectContext()->countForFetchRequest(FetchRequest(entity)), 0) << entity.toStdString();
}
