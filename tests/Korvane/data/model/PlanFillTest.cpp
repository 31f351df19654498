/*
 * Fills a range of days with a repeating sequence of shift patterns and checks the outcome in the
 * contexts, in the SQLite file and in the device calendar. The fill answers through a completion,
 * so most tests go through a helper that runs the main queue until the answer arrives. The
 * parameterized cases cover month, year and clock changes; the others cover refused input, entries
 * that already exist, mirroring to the calendar, and edits made on the main thread while a fill is
 * under way.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/eventstore/EventStore.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/KorvaneStoreFixture.h"

#include <QDate>

#include <sqlite3.h>

namespace {

// Keeps the parts of a local time rather than a Date, because the parameter rows are built before
// a test sets its time zone. Calling date() inside the test turns the parts into a moment of that
// zone.
struct Moment {
    int year, month, day, hour = 8, minute = 0;
    Date date() const { return localDate(year, month, day, hour, minute); }
    QDate calendarDay() const { return QDate(year, month, day); }
};

// Rows of the store file itself (not of the contexts), read with plain SQLite.
int shiftRowsInFile(const QString& path)
{
    sqlite3* db = nullptr;
    // Stays -1 when the file can't be opened or the query fails, so an error is not mistaken for a
    // file without shifts.
    int rows = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM KVNEvent WHERE type = 0", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    // SQLite can hand out a connection even when opening fails, so the close stands outside the
    // success branch. Closing a null handle does nothing.
    sqlite3_close(db);
    return rows;
}

} // namespace

class PlanFillTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        a = addPattern({"A", "8:00", 540, 60});
        b = addPattern({"B", "13:00", 540, 60});
        c = addPattern({"C", "22:00", 600, 60});
    }

    // Runs the fill and waits for its completion; none when the completion never came.
    std::optional<bool> fill(Date from, Date to, const QList<KVNShiftPattern*>& sequence)
    {
        // The completion shares ownership of the result. If it comes after the wait below has
        // given up, it still writes to live memory and not to a local of a finished call.
        auto result = std::make_shared<std::optional<bool>>();
        controller.setRepetitionShiftFrom(from, to, sequence, owner(), [result](bool ok) { *result = ok; });
        // Running the queue instead of blocking the thread lets work sent to the main thread go on
        // while the fill is awaited.
        DispatchQueue::main().runUntil([&] { return result->has_value(); }, 30);
        return *result;
    }

    // The pattern names of the owner's shift entries on the days from first to last.
    QStringList stampedNames(QDate first, QDate last)
    {
        // Gets one text per day, also for days without a shift. An empty day gives an empty text,
        // a doubled day something like "A+B", and a shift without a pattern "-", so one list
        // comparison shows gaps and duplicates alike.
        QStringList names;
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            using Key = KVNEvent::Key;
            const QList<KVNEvent*> entries = controller.fetchEventsWithPredicate(
                Key::user == owner() && Key::type == 0 && Key::year == day.year() && Key::month == day.month()
                && Key::day == day.day());
            QStringList ofDay;
            for (KVNEvent* entry : entries)
                ofDay << (entry->shiftPattern() ? entry->shiftPattern()->name() : "-");
            names << ofDay.join('+');
        }
        return names;
    }

    // The three differ in start time, and C also in duration, so an overwritten entry can be
    // recognized by its times as well as by its pattern.
    KVNShiftPattern* a = nullptr;
    KVNShiftPattern* b = nullptr;
    KVNShiftPattern* c = nullptr;
};

// One range for the parameterized test. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. The sequence length must lie between 1 and
// 3, as it takes that many patterns from the front of A, B, C.
struct FillCase {
    const char* name;
    const char* zone;
    Moment from;
    Moment to;
    int sequenceLength; // of A, B, C
};

class PlanFillRangeTest : public PlanFillTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(PlanFillRangeTest, StampsEveryDayOnceWithTheSequenceRepeated)
{
    const FillCase& row = GetParam();
    // Must come before the calls to date() below, which need the row's zone to be in force.
    ScopedTimeZone rowZone(row.zone);
    const QList<KVNShiftPattern*> sequence = QList<KVNShiftPattern*>{a, b, c}.first(row.sequenceLength);

    ASSERT_EQ(fill(row.from.date(), row.to.date(), sequence), true);

    const QDate first = row.from.calendarDay();
    const QDate last = row.to.calendarDay();
    QStringList expected;
    // The expected days are counted on the calendar, not in elapsed hours. From 30 December 23:30
    // to 2 January 0:15 is less than 49 hours, yet daysTo gives 3 and the loop expects four days:
    // A, B, A, B.
    for (qint64 i = 0; i <= first.daysTo(last); ++i)
        expected << sequence[i % sequence.size()]->name();
    EXPECT_EQ(stampedNames(first, last), expected);
    EXPECT_EQ(stampedNames(first.addDays(-1), first.addDays(-1)), QStringList{""}) << "day before the range";
    EXPECT_EQ(stampedNames(last.addDays(1), last.addDays(1)), QStringList{""}) << "day after the range";
    // Counts all the owner's entries, so a stamp far outside the range, which the checks of the
    // neighbouring days would miss, also fails the test.
    EXPECT_EQ(controller.allEventsWithUser(owner()).size(), expected.size());
    // The fill ends by writing the store file.
    EXPECT_EQ(shiftRowsInFile(KVNCoreDataManager::sharedManager().persistentStoreUrl()), expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PlanFillRangeTest,
    ::testing::Values(
        FillCase{"TwoPatternsFiveDays", "Asia/Tokyo", {2024, 5, 1}, {2024, 5, 5}, 2},
        FillCase{"OnePattern", "Asia/Tokyo", {2024, 5, 1}, {2024, 5, 4}, 1},
        FillCase{"SequenceLongerThanRange", "Asia/Tokyo", {2024, 5, 1}, {2024, 5, 2}, 3},
        FillCase{"OneDayStartEarlierInTheDay", "Asia/Tokyo", {2024, 5, 10, 9, 0}, {2024, 5, 10, 18, 0}, 3},
        FillCase{"AcrossMonthEnd", "Asia/Tokyo", {2024, 4, 29}, {2024, 5, 2}, 3},
        FillCase{"AcrossYearEnd", "Asia/Tokyo", {2024, 12, 30, 23, 30}, {2025, 1, 2, 0, 15}, 2},
        FillCase{"AcrossLeapDay", "Asia/Tokyo", {2024, 2, 27}, {2024, 3, 2}, 3},
        FillCase{"NoLeapDayIn2023", "Asia/Tokyo", {2023, 2, 27}, {2023, 3, 2}, 3},
        // 2:30 does not exist on 10 March 2024 in New York; 1:30 happens twice on 3 November.
        FillCase{"NewYorkSpringForward", "America/New_York", {2024, 3, 8, 2, 30}, {2024, 3, 12, 2, 30}, 2},
        FillCase{"NewYorkFallBack", "America/New_York", {2024, 11, 2, 1, 30}, {2024, 11, 5, 1, 30}, 3},
        // São Paulo skipped midnight on 4 November 2018 and repeated 23:00 on 16 February 2019.
        FillCase{"SaoPauloMidnightSkipped", "America/Sao_Paulo", {2018, 11, 2, 0, 0}, {2018, 11, 6, 0, 0}, 2},
        FillCase{"SaoPauloHourRepeated", "America/Sao_Paulo", {2019, 2, 15, 23, 30}, {2019, 2, 18, 23, 30}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlanFillTest, RefusedAtOnceLeavingTheStoreUntouched)
{
    struct Row {
        const char* name;
        Moment from;
        Moment to;
        QList<KVNShiftPattern*> sequence;
    };
    // Moments are compared, not just days: 9:00 to 8:59 on one day is refused, while 9:00 to 18:00
    // on one day is a valid range in the cases above.
    const Row rows[] = {
        {"empty sequence", {2024, 5, 1}, {2024, 5, 5}, {}},
        {"end one minute before start", {2024, 5, 10, 9, 0}, {2024, 5, 10, 8, 59}, {a}},
        {"end a day before start", {2024, 5, 10}, {2024, 5, 9}, {a, b}},
    };
    const QString before = storeDump();
    for (const Row& row : rows) {
        std::optional<bool> result;
        // The result is read right after the call with no run of the queue between, so only an
        // answer given during the call itself passes.
        controller.setRepetitionShiftFrom(row.from.date(), row.to.date(), row.sequence, owner(),
                                          [&](bool ok) { result = ok; });
        EXPECT_EQ(result, false) << row.name << ": answered at once with NO";
    }
    // Lets any work still queued on the main thread run first, so that a late write would show up
    // in the second dump.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(storeDump(), before);
}

TEST_F(PlanFillTest, OverwritesShiftsInTheRangeOnlyAndKeepsNotesAndHolidays)
{
    // C is put on two days inside the coming range, the 2nd and the 4th, and on the 6th, just
    // after it.
    controller.updateOrCreateShiftEventWithUser(owner(), c, 2024, 5, 2);
    controller.updateOrCreateShiftEventWithUser(owner(), c, 2024, 5, 4);
    controller.updateOrCreateShiftEventWithUser(owner(), c, 2024, 5, 6);
    controller.createNoteEventWithUser(owner(), 2024, 5, 3, 0, "🍙", "lunch", false);

    ASSERT_EQ(fill(localDate(2024, 5, 1, 8), localDate(2024, 5, 5, 8), {a, b}), true);

    // The sequence starts with A on the 1st, so the 2nd and 4th change from C to B, while the 6th
    // keeps its C.
    EXPECT_EQ(stampedNames(QDate(2024, 5, 1), QDate(2024, 5, 6)), (QStringList{"A", "B", "A", "B", "A", "C"}));
    KVNEvent* note = controller.noteEventWithUser(owner(), 2024, 5, 3);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->note(), "lunch");
    KVNEvent* overwritten = controller.shiftEventWithUser(owner(), 2024, 5, 4);
    ASSERT_TRUE(overwritten);
    // Overwriting must renew the copied times too: C's 22:00 and 600 minutes give way to B's 13:00
    // and 540.
    EXPECT_EQ(overwritten->duration(), b->duration());
    EXPECT_EQ(overwritten->startDate(), localDate(2024, 5, 4, 13, 0));
}

TEST_F(PlanFillTest, WithDeviceCalendarSyncOnEveryStampedDayHasItsMirror)
{
    KVNCalSyncManager& sync = KVNCalSyncManager::sharedManager();
    bool authorized = false;
    sync.getAuthorizationWithBlock([&](bool granted, std::optional<QString>) { authorized = granted; });
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return authorized; }));
    const EventCalendar target = *EventStore().defaultCalendarForNewEvents();
    // Sync needs a chosen calendar besides the permission, so both settings are made before
    // shouldSync is asked and before the first stamp is mirrored.
    UserDefaultsRepository::shared().setCalSyncCalendarID(target.calendarIdentifier());
    UserDefaultsRepository::shared().setCalSyncCalendarName(target.title());
    ASSERT_TRUE(sync.shouldSync());
    controller.updateOrCreateShiftEventWithUser(owner(), c, 2024, 5, 2); // mirrored before the fill
    const QString earlierMirror = controller.shiftEventWithUser(owner(), 2024, 5, 2)->eventIdentifier();
    const size_t mirrorsBefore = EventStore().events(target).size(); // the calendar outlives the store wipes

    const std::optional<bool> result = fill(localDate(2024, 5, 1, 8), localDate(2024, 5, 4, 8), {a, b});
    std::atomic<bool> drained{false};
    // The mirrors are written through the sync queue, so they are read only after this marker,
    // queued once the fill has answered, has run. The flag is atomic because the queue may set it
    // from another thread.
    sync.syncQueue().async([&] { drained = true; });
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return drained.load(); }, 20));

    ASSERT_EQ(result, true);
    QStringList mirrored;
    for (KVNEvent* entry : controller.shiftEventsWithUser(owner(), 2024, 5)) {
        const std::optional<CalendarEvent> mirror = EventStore().eventWithIdentifier(entry->eventIdentifier());
        mirrored << (mirror ? mirror->title() : "none");
    }
    EXPECT_EQ(mirrored, (QStringList{"A", "B", "A", "B"}));
    EXPECT_EQ(controller.shiftEventWithUser(owner(), 2024, 5, 2)->eventIdentifier(), earlierMirror)
        << "the existing mirror is updated, not replaced";
    EXPECT_EQ(EventStore().events(target).size(), mirrorsBefore + 3) << "three new days, one updated";
}

// The fill runs on the background context while the main thread goes on stamping and
// erasing days of the same range: each day must end with exactly one shift, the fill's
// or the main thread's, in the contexts and in the file.
TEST_F(PlanFillTest, StampsAndErasesOnTheMainThreadDuringAFillNeverDoubleADay)
{
    const QDate first(2024, 1, 1);
    const QDate last(2025, 12, 31);
    // Atomic and shared, as the completion may come from another thread than the one that polls it
    // in the loop.
    auto done = std::make_shared<std::atomic<bool>>(false);
    controller.setRepetitionShiftFrom(localDate(2024, 1, 1, 8), localDate(2025, 12, 31, 8), {a}, owner(),
                                      [done](bool) { *done = true; });
    // From the end of the range backwards, so most edits land on days the walk has yet to reach.
    int edits = 0;
    // Steps back one day at a time and starts again from the last day after the first, until the
    // fill has answered.
    for (QDate day = last; !*done; day = day == first ? last : day.addDays(-1), ++edits) {
        // Stamping, erasing and stamping again makes the entry vanish and return while the fill
        // may be working on the same day. Each pass ends with a stamp, so no day is meant to stay
        // empty.
        controller.updateOrCreateShiftEventWithUser(owner(), b, day.year(), day.month(), day.day());
        controller.deleteShiftEventWithUser(owner(), day.year(), day.month(), day.day());
        controller.updateOrCreateShiftEventWithUser(owner(), b, day.year(), day.month(), day.day());
        DispatchQueue::main().runUntilIdle(0.001);
    }
    // Without a single edit during the fill nothing would have been tested.
    ASSERT_GT(edits, 0);
    // Writes edits made after the fill's own save, which the count in the file would otherwise
    // miss.
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();

    QStringList doubledOrEmpty;
    const QStringList names = stampedNames(first, last);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i] != "A" && names[i] != "B")
            doubledOrEmpty << QStringLiteral("%1: %2").arg(first.addDays(i).toString(Qt::ISODate), names[i]);
    }
    EXPECT_TRUE(doubledOrEmpty.isEmpty()) << doubledOrEmpty.join(", ").toStdString();
    // One row for each of the 731 days, 366 in 2024 and 365 in 2025.
    EXPECT_EQ(shiftRowsInFile(KVNCoreDataManager::sharedManager().persistentStoreUrl()), names.size());
}
