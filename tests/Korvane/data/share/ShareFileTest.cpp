/*
 * Exercises the export of one month of shifts to a JSON document and the import of such a document
 * into the store. An export comes from getJsonDataAtMonth, and import() hands a document to
 * saveReceivedJsonData and pumps the main queue until the completion handler has run. The tests
 * change a document by parsing it, editing the parsed array and serialising it again; index 3
 * holds the company, 4 the patterns and 5 the entries. The results are then read back through the
 * same controller, so the fixture's store is the state that the steps of a test share.
 */
#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/Fixtures.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/RecordedUserMessages.h"
#include "tests/support/TestCaseName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Starts out as "not completed", so a completion that never comes can be told from a refusal,
// which completes with a null person.
struct ImportOutcome {
    bool completed = false;
    KVNUser* person = nullptr;
    int updateNotifications = 0;
    std::size_t messagesWhenCompleted = 0; // what the user had been told when the caller heard
};

// One person's shift month as the tests compare it: "day pattern start duration".
QStringList monthOf(KVNDataController& data, KVNUser* person, int year, int month)
{
    // Plain text keeps no pointers into the store, so a month recorded before the store is wiped
    // can still be compared with one read afterwards. An entry without a pattern shows "-" in
    // place of the name.
    QStringList lines;
    for (KVNEvent* event : data.shiftEventsWithUser(person, year, month))
        lines << QString("%1 %2 %3 %4")
                     .arg(event->day())
                     .arg(event->shiftPattern() ? event->shiftPattern()->name() : "-")
                     .arg(event->startDate().timeIntervalSince1970(), 0, 'f', 0)
                     .arg(event->duration());
    return lines;
}

} // namespace

class ShareFileTest : public KorvaneStoreFixture {
protected:
    // Turns the asynchronous import into a blocking call. When the wait ends without a completion,
    // the outcome keeps its defaults, so callers have to check completed or person before they use
    // the rest.
    ImportOutcome import(const QByteArray& document)
    {
        ImportOutcome outcome;
        QObject observer;
        // The observer is registered before the import starts, so an update posted at any point up
        // to the completion is counted.
        NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                        [&](const Notification&) { ++outcome.updateNotifications; });
        controller.saveReceivedJsonData(document, [&](KVNUser* person) {
            outcome.completed = true;
            outcome.person = person;
            // The count is taken inside the handler because messages recorded later, while the
            // queue is still being pumped, would hide the order of the two events.
            outcome.messagesWhenCompleted = messages.messages().size();
        });
        // The handler writes to locals of this function, which is why the queue is run here and
        // not left to the caller.
        DispatchQueue::main().runUntil([&] { return outcome.completed; }, 30);
        return outcome;
    }

    // The month of tests/fixtures/share-export-may-2024-tokyo.json: one pattern 8:00-17:00
    // with an hour's break in orange, worked on 1 May 2024, by an owner whose identities
    // are fixed.
    void buildExampleMonth()
    {
        // Names and uuids are pinned because the export test compares the whole text with a
        // fixture, and a generated uuid would differ on each run.
        owner()->setName("Aiko");
        owner()->setUuid("0B0E5C1E-0000-4000-8000-000000000001");
        owner()->defaultCompany()->setName("Aiko's team");
        owner()->defaultCompany()->setUuid("0B0E5C1E-0000-4000-8000-000000000002");
        KVNShiftPattern* day = addPattern({"Day", "8:00", 540, 60, false, "FF9500"});
        // DocumentCannotTouchTheOwnersCompanyOrPatterns finds this pattern again by the same uuid,
        // so the two literals must stay equal.
        day->setUuid("0B0E5C1E-0000-4000-8000-000000000003");
        controller.updateOrCreateShiftEventWithUser(owner(), day, 2024, 5, 1);
    }

    RecordedUserMessages messages;
};

TEST_F(ShareFileTest, ExportOfTheExampleMonthIsExactlyTheDocument)
{
    buildExampleMonth();

    const std::optional<QByteArray> document = controller.getJsonDataAtMonth(5, 2024);

    ASSERT_TRUE(document);
    // Comparing the text and not the parsed JSON also pins the order of the keys and the white
    // space.
    EXPECT_EQ(QString::fromUtf8(*document), QString::fromUtf8(fixture("share-export-may-2024-tokyo.json")));
    const QJsonArray top = QJsonDocument::fromJson(*document).array();
    ASSERT_EQ(top.size(), 6);
    const QJsonObject pattern = top[4].toArray()[0].toObject();
    EXPECT_EQ(pattern.value("startDate"), "8:00");
    // The document counts milliseconds where the pattern holds minutes: 540 * 60000 = 32400000.
    EXPECT_EQ(pattern.value("duration").toInteger(), 32400000);
    EXPECT_EQ(pattern.value("breakTime"), "1:00");
    // The colour carries a full alpha byte above the RGB value: 0xFF000000 + 0xFF9500 = 0xFFFF9500
    // = 4294939904. That is more than a signed 32-bit integer holds, hence toInteger(), which
    // gives 64 bits.
    EXPECT_EQ(pattern.value("fontColor").toInteger(), 4294939904);
    EXPECT_EQ(pattern.value("backColor").toInteger(), 0);
    // Milliseconds since 1970 for 8:00 on 1 May 2024 in Tokyo, which is 23:00 UTC on 30 April.
    EXPECT_EQ(top[5].toArray()[0].toObject().value("startDatetime").toInteger(), 1714518000000);
    // Looks at the raw bytes because a parser gives the same number for 1714518000000 and
    // 1714518000000.0.
    EXPECT_TRUE(document->contains("\"startDatetime\": 1714518000000,")) << "a number without a fraction";
}

TEST_F(ShareFileTest, EmptyMonthExportsNothingAndAPatternlessCompanyAnEmptyList)
{
    EXPECT_FALSE(controller.getJsonDataAtMonth(5, 2024));

    // An entry without a pattern is enough to make the month exportable, while the company still
    // has no patterns to list.
    controller.createShiftEventWithUser(owner(), nullptr, 2024, 5, 7, false);
    const std::optional<QByteArray> document = controller.getJsonDataAtMonth(5, 2024);
    ASSERT_TRUE(document);
    const QJsonArray top = QJsonDocument::fromJson(*document).array();
    ASSERT_EQ(top.size(), 6);
    // The list keeps its place even when it is empty, so the entries stay at index 5.
    EXPECT_EQ(top[4], QJsonArray());
    // The key is left out altogether; a JSON null would still count as contained.
    EXPECT_FALSE(top[5].toArray()[0].toObject().contains("shiftPattern"));
}

TEST_F(ShareFileTest, RoundTripIntoASecondStoreAndImportingTwiceKeepsOneMonth)
{
    KVNShiftPattern* day = addPattern({"Day", "8:00", 540, 60, false, "FF9500"});
    KVNShiftPattern* night = addPattern({"Night", "22:00", 600, 60, false, "007AFF"});
    KVNShiftPattern* off = addPattern({"Off", "10:00", 60, 0, true, "FF3B30"});
    // The index gives the day: month[0] is stamped on 1 May and month[5] on 6 May. Patterns
    // repeat, so the six entries must come back linked to three patterns and not to six.
    const QList<KVNShiftPattern*> month{day, day, off, night, night, off};
    for (int i = 0; i < month.size(); ++i)
        controller.updateOrCreateShiftEventWithUser(owner(), month[i], 2024, 5, i + 1);
    controller.updateOrCreateShiftEventWithUser(owner(), day, 2024, 6, 1); // another month: not sent
    // The name and the month are copied out now because the sender's objects belong to the store
    // that is about to be wiped.
    const QString senderName = owner()->name();
    const QStringList sentMonth = monthOf(controller, owner(), 2024, 5);
    const std::optional<QByteArray> document = controller.getJsonDataAtMonth(5, 2024);
    ASSERT_TRUE(document);

    // The receiving copy: an empty store with an owner of its own.
    wipeStore();
    // Asked for again after the wipe, since the earlier owner went with the old store.
    KVNUser* receiver = owner();
    const ImportOutcome first = import(*document);

    ASSERT_TRUE(first.completed);
    ASSERT_TRUE(first.person);
    // One notification for the whole import, not one for each of the six entries.
    EXPECT_EQ(first.updateNotifications, 1);
    EXPECT_TRUE(messages.messages().empty()) << "an import that worked tells the user nothing";
    EXPECT_EQ(first.person->name(), senderName);
    EXPECT_FALSE(first.person->isDefault());
    EXPECT_EQ(controller.allUsers(), (QList<KVNUser*>{receiver, first.person}));
    EXPECT_EQ(monthOf(controller, first.person, 2024, 5), sentMonth);
    // The sender also had a shift on 1 June, so an entry here would mean that the export had
    // reached past its month.
    EXPECT_TRUE(controller.shiftEventsWithUser(first.person, 2024, 6).isEmpty());
    QStringList patterns;
    // Checks the way back through the document's units: 32400000 ms must be 540 minutes again and
    // "1:00" must be 60. The flag prints as 0 or 1, and the back colour, which the sender never
    // set, arrives as 000000.
    for (KVNShiftPattern* pattern : controller.shiftPatternsWithCompany(first.person->defaultCompany()))
        patterns << QString("%1 %2 %3 %4 %5 %6 %7")
                        .arg(pattern->name(), pattern->startTimeString())
                        .arg(pattern->duration())
                        .arg(pattern->breakTime())
                        .arg(pattern->isHoliday())
                        .arg(pattern->fontColorHex(), pattern->backColorHex());
    EXPECT_EQ(patterns,
              (QStringList{"Day 8:00 540 60 0 FF9500 000000", "Night 22:00 600 60 0 007AFF 000000",
                           "Off 10:00 60 0 1 FF3B30 000000"}));
    // The imported patterns belong to the sender's company, so the receiver's own list stays
    // empty.
    EXPECT_TRUE(controller.shiftPatternsWithCompany(receiver->defaultCompany()).isEmpty());

    // Counted after the first import so that the later check sees just what the second one adds,
    // whatever number of companies the store began with.
    const int companiesAfterFirst = int(
        controller.managedObjectContext()->countForFetchRequest(FetchRequest("KVNCompany")));
    const ImportOutcome second = import(*document);

    ASSERT_TRUE(second.person);
    // The same object, not merely an equal one: the person is found again by uuid and reused.
    EXPECT_EQ(second.person, first.person);
    EXPECT_EQ(controller.userCount(), 2u);
    EXPECT_EQ(monthOf(controller, second.person, 2024, 5), sentMonth);
    EXPECT_EQ(controller.allShiftPatterns().size(), 3) << "patterns are found again by uuid";
    EXPECT_EQ(controller.managedObjectContext()->countForFetchRequest(FetchRequest("KVNCompany")),
              companiesAfterFirst + 1)
        << "an unknown company uuid makes a further company";
}

TEST_F(ShareFileTest, ImportReplacesOnlyThatMonthOfThatPerson)
{
    const ImportOutcome first = import(fixture("share-may-2024-three-patterns.json"));
    ASSERT_TRUE(first.person);
    KVNShiftPattern* day = controller.shiftPatternWithUUID("7E2B0C55-1A41-4F0B-9D53-0B8E3A2C0002");
    // 30 April is the day just before the imported month and 31 May its last day, so clearing one
    // day too many or too few would show at either edge.
    controller.updateOrCreateShiftEventWithUser(first.person, day, 2024, 4, 30);
    controller.updateOrCreateShiftEventWithUser(first.person, day, 2024, 5, 31); // not in the document

    const ImportOutcome again = import(fixture("share-may-2024-three-patterns.json"));

    ASSERT_EQ(again.person, first.person);
    EXPECT_EQ(controller.shiftEventsWithUser(first.person, 2024, 4).size(), 1) << "other months are untouched";
    // The month held six entries before this import, the document's five and the one added on the
    // 31st. Five are left because the month is replaced and not merged.
    EXPECT_EQ(controller.shiftEventsWithUser(first.person, 2024, 5).size(), 5) << "the month is exactly the document's";
    EXPECT_FALSE(controller.shiftEventWithUser(first.person, 2024, 5, 31));
}

// One refused document and the key of the message the user must get for it.
struct RejectionCase {
    const char* fixtureName; // empty: the owner's own month
    const char* messageKey;
    bool ownerSpelledInLowerCase = false; // the owner's month with the owner's uuid in lower case
};

// Adds the parameter to the share fixture, so that the rejection rows can use import() and
// buildExampleMonth() as they are.
class ShareRejectionTest : public ShareFileTest, public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(ShareRejectionTest, RefusedWithTheMessageAndTheStoreByteForByteUnchanged)
{
    // Built for each row, also for those that read a fixture: the store needs content for
    // "unchanged" to mean something, and the owner's own month is exported from it.
    buildExampleMonth();
    // A failed export becomes an empty array, which the assertion below catches before it could
    // pass for a refused document.
    QByteArray document = QByteArray(GetParam().fixtureName).isEmpty()
        ? controller.getJsonDataAtMonth(5, 2024).value_or(QByteArray())
        : fixture(GetParam().fixtureName);
    // The digits of the uuid stay the same and just the letters change, as from 0B0E5C1E to
    // 0b0e5c1e. The owner must be recognised regardless of case.
    if (GetParam().ownerSpelledInLowerCase)
        document.replace(owner()->uuid().toUtf8(), owner()->uuid().toLower().toUtf8());
    ASSERT_FALSE(document.isEmpty());
    // Pending changes are written before the baseline is taken; otherwise the save after the
    // import would write them and the file would differ for a reason unrelated to the import.
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    const QString rowsBefore = storeDump();
    const QByteArray fileBefore = storeFileBytes();

    const ImportOutcome outcome = import(document);

    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.person, nullptr);
    EXPECT_EQ(outcome.updateNotifications, 0);
    using Message = RecordedUserMessages::Message;
    // Compares the whole list, so a second message fails the test just as a missing or different
    // one does.
    EXPECT_EQ(messages.messages(),
              std::vector<Message>{
                  (Message{Message::Kind::Error, Bundle::mainBundle().localizedString(GetParam().messageKey)})});
    EXPECT_EQ(outcome.messagesWhenCompleted, 1u) << "the user is told before the caller hears of the refusal";
    EXPECT_EQ(storeDump(), rowsBefore);
    // Saving again brings out anything the refused import left unsaved in the context: it would
    // reach the file now and change its bytes.
    KVNCoreDataManager::sharedManager().saveContextToPersistentStore();
    EXPECT_EQ(storeFileBytes(), fileBefore);
}

// The first two rows are the owner's own month and expect a message of their own. The others are
// fixtures that break one expectation each, in the outer shape, the types, the ranges or the
// entries, and share the general message.
INSTANTIATE_TEST_SUITE_P(Documents, ShareRejectionTest,
                         ::testing::Values(RejectionCase{"", "CanNotImportYourData"},
                                           RejectionCase{"", "CanNotImportYourData", true},
                                           RejectionCase{"share-not-json.txt", "CanNotImportData"},
                                           RejectionCase{"share-top-level-object.json", "CanNotImportData"},
                                           RejectionCase{"share-five-elements.json", "CanNotImportData"},
                                           RejectionCase{"share-patterns-not-objects.json", "CanNotImportData"},
                                           RejectionCase{"share-year-as-text.json", "CanNotImportData"},
                                           RejectionCase{"share-month-13.json", "CanNotImportData"},
                                           RejectionCase{"share-person-without-uuid.json", "CanNotImportData"},
                                           RejectionCase{"share-pattern-duration-over-a-day.json", "CanNotImportData"},
                                           RejectionCase{"share-pattern-duration-negative.json", "CanNotImportData"},
                                           RejectionCase{"share-pattern-sort-number-overflow.json", "CanNotImportData"},
                                           RejectionCase{"share-pattern-color-negative.json", "CanNotImportData"},
                                           RejectionCase{"share-pattern-start-not-a-time.json", "CanNotImportData"},
                                           RejectionCase{"share-entry-holiday.json", "CanNotImportData"},
                                           RejectionCase{"share-entry-note.json", "CanNotImportData"},
                                           RejectionCase{"share-entry-other-month.json", "CanNotImportData"},
                                           RejectionCase{"share-entry-day-32.json", "CanNotImportData"},
                                           RejectionCase{"share-entry-fractional-day.json", "CanNotImportData"},
                                           RejectionCase{"share-two-shifts-one-day.json", "CanNotImportData"}),
                         [](const auto& info) {
                             // Test names within a suite must be unique. The two rows without a
                             // fixture name would collide, so the flag tells them apart.
                             const RejectionCase& test = info.param;
                             if (*test.fixtureName)
                                 return testCaseName(test.fixtureName);
                             return std::string(test.ownerSpelledInLowerCase ? "OwnersMonthWithLowerCaseUUID"
                                                                             : "OwnersMonth");
                         });

namespace {
// Points the entry at the given index to another pattern. The index must exist in the entry list;
// an entry without a pattern gets a new object that holds just the uuid.
void setPatternUUIDOfEvent(QJsonArray& document, int index, const QString& uuid)
{
    QJsonArray events = document[5].toArray();
    QJsonObject event = events[index].toObject();
    QJsonObject pattern = event.value("shiftPattern").toObject();
    pattern["uuid"] = uuid;
    event["shiftPattern"] = pattern;
    // toArray() and toObject() return copies, so each level has to be written back into the one
    // above it or the change is lost.
    events[index] = event;
    document[5] = events;
}
} // namespace

TEST_F(ShareFileTest, DocumentCannotTouchTheOwnersCompanyOrPatterns)
{
    // One forged document: forge edits the parsed fixture in place, given the uuids of the owner's
    // pattern and company.
    struct Row {
        const char* name;
        std::function<void(QJsonArray&, const QString& ownersPattern, const QString& ownersCompany)> forge;
        QStringList expectedPatternsOfDays; // days 1 to 5 of the imported month
    };
    const Row rows[] = {
        {"claims the owner's company and pattern uuid",
         [](QJsonArray& document, const QString& ownersPattern, const QString& ownersCompany) {
             // The document poses as the owner's company and carries a pattern with the owner's
             // uuid but another name and a length of one hour, 60 * 60000 ms. It must arrive as a
             // separate pattern of the imported person, as days 1 and 2 show.
             QJsonObject company = document[3].toObject();
             company["uuid"] = ownersCompany;
             document[3] = company;
             QJsonArray patterns = document[4].toArray();
             QJsonObject claimed = patterns[1].toObject();
             claimed["uuid"] = ownersPattern;
             claimed["name"] = "Hijacked";
             claimed["duration"] = 60 * 60000;
             patterns[1] = claimed;
             document[4] = patterns;
             setPatternUUIDOfEvent(document, 0, ownersPattern);
             setPatternUUIDOfEvent(document, 1, ownersPattern);
         },
         {"Hijacked", "Hijacked", "Off", "Night", "Night"}},
        {"links an entry to the owner's pattern without carrying it",
         [](QJsonArray& document, const QString& ownersPattern, const QString&) {
             // Index 3 is the entry of day 4. The uuid exists in the store but not among the
             // document's patterns, so that day must come out without a pattern instead of
             // borrowing the owner's.
             setPatternUUIDOfEvent(document, 3, ownersPattern);
         },
         {"Day", "Day", "Off", "-", "Night"}},
    };
    for (const Row& row : rows) {
        // gtest calls SetUp once for the whole test, so it is repeated here to set the fixture up
        // anew for each row.
        KorvaneStoreFixture::SetUp();
        buildExampleMonth();
        // The pointer is held across the import so that the checks below look at this very object,
        // whatever else now carries its uuid.
        KVNShiftPattern* ownersDay = controller.shiftPatternWithUUID("0B0E5C1E-0000-4000-8000-000000000003");
        const QStringList ownersMonth = monthOf(controller, owner(), 2024, 5);
        QJsonArray document = QJsonDocument::fromJson(fixture("share-may-2024-three-patterns.json")).array();
        row.forge(document, ownersDay->uuid(), owner()->defaultCompany()->uuid());

        const ImportOutcome outcome = import(QJsonDocument(document).toJson());

        ASSERT_TRUE(outcome.person) << row.name;
        EXPECT_EQ(ownersDay->name(), "Day") << row.name;
        EXPECT_EQ(ownersDay->duration(), 540) << row.name;
        // Exactly this one pattern: a copy added to the owner's company would fail here even if
        // the original kept its values.
        EXPECT_EQ(controller.shiftPatternsWithCompany(owner()->defaultCompany()), QList<KVNShiftPattern*>{ownersDay})
            << row.name;
        EXPECT_EQ(monthOf(controller, owner(), 2024, 5), ownersMonth) << row.name;
        EXPECT_NE(outcome.person->defaultCompany(), owner()->defaultCompany()) << row.name;
        QStringList patternsOfDays;
        for (KVNEvent* event : controller.shiftEventsWithUser(outcome.person, 2024, 5)) {
            patternsOfDays << (event->shiftPattern() ? event->shiftPattern()->name() : "-");
            // Compares identity because a name alone would not show which of two patterns the
            // entry is linked to.
            EXPECT_NE(event->shiftPattern(), ownersDay) << row.name;
        }
        EXPECT_EQ(patternsOfDays, row.expectedPatternsOfDays) << row.name;
    }
}

TEST_F(ShareFileTest, EntryWithAPatternFoundNowhereIsImportedWithoutPattern)
{
    QJsonArray document = QJsonDocument::fromJson(fixture("share-may-2024-three-patterns.json")).array();
    QJsonArray events = document[5].toArray();
    QJsonObject orphan = events[0].toObject();
    // Just the uuid is given, and it is in neither the document's patterns nor the store. The
    // import must still succeed and drop the link, not the entry.
    orphan["shiftPattern"] = QJsonObject{{"uuid", "00000000-0000-4000-8000-00000000FFFF"}};
    events[0] = orphan;
    document[5] = events;

    const ImportOutcome outcome = import(QJsonDocument(document).toJson());

    ASSERT_TRUE(outcome.person);
    KVNEvent* entry = controller.shiftEventWithUser(outcome.person, 2024, 5, 1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->shiftPattern(), nullptr);
}

TEST_F(ShareFileTest, ImportsStartedTogetherRunOneAfterTheOther)
{
    // Two versions of the same person's May: the later import must win whole.
    const QByteArray firstVersion = fixture("share-may-2024-three-patterns.json");
    // The second version is the first without its last two entries, so three of the five remain.
    // The final count therefore tells which version won.
    QJsonArray shorter = QJsonDocument::fromJson(firstVersion).array();
    QJsonArray events = shorter[5].toArray();
    events.removeLast();
    events.removeLast();
    shorter[5] = events;
    const QByteArray secondVersion = QJsonDocument(shorter).toJson();

    int completions = 0;
    for (int round = 0; round < 5; ++round) {
        // Both imports are started before the main queue runs again, so ten are under way or
        // waiting at once.
        controller.saveReceivedJsonData(firstVersion, [&](KVNUser*) { ++completions; });
        controller.saveReceivedJsonData(secondVersion, [&](KVNUser*) { ++completions; });
    }
    // Waits for all 5 * 2 completions, since the handlers count into a local variable that must
    // outlive them.
    ASSERT_TRUE(DispatchQueue::main().runUntil([&] { return completions == 10; }, 30));

    KVNUser* person = controller.userWithUUID("5D0F6D7A-88E4-4C36-A8E4-6B1B6F0A0001");
    ASSERT_TRUE(person);
    // The owner and one imported person. Imports that overlapped could each find the person
    // missing and create another.
    EXPECT_EQ(controller.userCount(), 2u);
    // Three entries are the second version whole; five would be the first, and another number a
    // mixture of the two.
    EXPECT_EQ(controller.shiftEventsWithUser(person, 2024, 5).size(), 3);
}

// The store's contexts live as long as the process: an import that left its objects in one of
// them would make a window that receives file after file grow with each.
TEST_F(ShareFileTest, ReceivingTheSameMonthAgainLeavesNoObjectsBehindInTheStoreContexts)
{
    KVNCoreDataManager& manager = KVNCoreDataManager::sharedManager();
    // The sum over the three contexts, so objects left behind in any one of them raise it.
    const auto heldObjects = [&] {
        return manager.managedObjectContextForPersistentStore()->registeredObjectCount()
            + manager.managedObjectContext()->registeredObjectCount()
            + manager.managedObjectContextForBackground()->registeredObjectCount();
    };
    const QByteArray month = fixture("share-may-2024-three-patterns.json");
    ASSERT_TRUE(import(month).person);
    // The baseline follows one import because the first creates the person, the company and the
    // patterns, which may rightly stay registered.
    const std::size_t afterFirst = heldObjects();

    for (int round = 0; round < 5; ++round)
        ASSERT_TRUE(import(month).person);

    EXPECT_EQ(heldObjects(), afterFirst);
    KVNUser* person = controller.userWithUUID("5D0F6D7A-88E4-4C36-A8E4-6B1B6F0A0001");
    ASSERT_TRUE(person);
    // Shows that the steady count does not come from imports that stored nothing.
    EXPECT_EQ(controller.shiftEventsWithUser(person, 2024, 5).size(), 5);
}
