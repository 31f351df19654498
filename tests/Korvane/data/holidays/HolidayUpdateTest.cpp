/*
 * Runs the controller's holiday update end to end against an HTTPS server on the loopback, and
 * checks which holidays are stored, what the user is told and how many requests arrive. A test
 * sets the region, the service settings and the server's reply first, then calls update(), which
 * pumps the main queue until the calendar notification comes or time runs out. The server, the
 * recorded messages and the message count belong to the fixture object, so GoogleTest gives each
 * test new ones. The last test needs no server reply, as it only asks whether an update is due.
 */
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/Fixtures.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/LoopbackHolidayService.h"
#include "tests/support/RecordedUserMessages.h"

class HolidayUpdateTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to wait
        // for a server that cannot start.
        ASSERT_TRUE(service.isReady()) << "openssl could not make the test certificate";
        // With a region set the update really asks the server; a test that wants holidays switched
        // off overrides this afterwards.
        setRegion("japanese__ja");
    }

    static void setRegion(const QString& region)
    {
        UserDefaultsRepository::shared().setCountryOfHoliday(region);
        UserDefaultsRepository::shared().save();
    }

    // Runs the update and waits for its announcement; the number of announcements.
    int update(double waitSeconds = 10)
    {
        int announced = 0;
        QObject observer;
        // The observer is registered before the update starts, so even an announcement made at
        // once is counted. Waiting stops at the first one: 1 means that it came, 0 that the whole
        // of waitSeconds passed without it.
        NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                        [&](const Notification&) {
                                                            ++announced;
                                                            // Taken inside the notification, this count shows
                                                            // whether a message was already up when the calendar
                                                            // heard of the update.
                                                            messagesWhenAnnounced = messages.messages().size();
                                                        });
        controller.updateHolidays();
        DispatchQueue::main().runUntil([&] { return announced > 0; }, waitSeconds);
        return announced;
    }

    // Month and day are not padded, so 1 January 2025 reads "2025-1-1 元日". The note is filled in
    // last, so a percent sign in it cannot be taken for a place marker. The lines keep the
    // controller's order, which the comparisons therefore check too.
    QStringList holidaysAsText()
    {
        QStringList lines;
        for (KVNEvent* holiday : controller.allHolidayEvents())
            lines << QString("%1-%2-%3 %4")
                         .arg(holiday->year())
                         .arg(holiday->month())
                         .arg(holiday->day())
                         .arg(holiday->note());
        return lines;
    }

    LoopbackHolidayService service;
    RecordedUserMessages messages;
    // It is also 0 when no announcement came, so it means something only together with the result
    // of update().
    std::size_t messagesWhenAnnounced = 0;
};

// One server answer and what must follow from it. The status is not used when fixtureName is null,
// and noticeKey is looked up in the main bundle, so the expected text follows the language in use.
struct UpdateCase {
    const char* name;
    const char* fixtureName; // none: the server never answers
    int status;
    bool configured;
    QStringList holidays;
    const char* noticeKey;
};

class HolidayUpdateAnswerTest : public HolidayUpdateTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(HolidayUpdateAnswerTest, OldHolidaysGoAndTheAnswerDecidesWhatComesAndWhatIsShown)
{
    const UpdateCase& row = GetParam();
    // This date is in none of the expected lists, so an old holiday that survived the update would
    // show up. The error rows expect an empty list: the old holidays go even when nothing replaces
    // them.
    addHoliday(QDate(2024, 12, 31), "old");
    // Half a second of timeout lets the unanswered request fail well within the ten seconds that
    // update() waits.
    service.configure(row.configured, 0.5);
    service.server()->setReply(row.fixtureName
                                   ? std::optional(LoopbackHttpsServer::Reply{row.status, fixture(row.fixtureName)})
                                   : std::nullopt);

    EXPECT_EQ(update(), 1);

    EXPECT_EQ(holidaysAsText(), row.holidays);
    using Message = RecordedUserMessages::Message;
    // Comparing the whole vector also rules out a second message.
    EXPECT_EQ(
        messages.messages(),
        std::vector<Message>{(Message{Message::Kind::Notice, Bundle::mainBundle().localizedString(row.noticeKey)})});
    EXPECT_EQ(messagesWhenAnnounced, 0u) << "the calendar hears of the update before the user is told";
    // The unanswered request counts as well, since it did reach the server; without a key none is
    // sent.
    EXPECT_EQ(service.server()->requests().size(), row.configured ? 1 : 0);
}

// An answer without items is a success that leaves the calendar empty, while text that is not JSON
// is an error despite its status 200. Of the 11 items in the malformed file one has a usable date.
// The row names become part of the test names, so they must be unique and plain letters or digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, HolidayUpdateAnswerTest,
    ::testing::Values(UpdateCase{"Holidays",
                                 "holidays-japan-2025.json",
                                 200,
                                 true,
                                 {"2025-1-1 元日", "2025-1-13 成人の日", "2025-2-11 建国記念の日"},
                                 "HolidayUpdateSuccess"},
                      UpdateCase{"MalformedDatesSkipped",
                                 "holidays-malformed-dates.json",
                                 200,
                                 true,
                                 {"2025-3-20 春分の日"},
                                 "HolidayUpdateSuccess"},
                      UpdateCase{"NoItems", "holidays-without-items.json", 200, true, {}, "HolidayUpdateSuccess"},
                      UpdateCase{"NotJson", "holidays-not-json.txt", 200, true, {}, "HolidayUpdateError"},
                      UpdateCase{"ServerError", "holidays-http-500.txt", 500, true, {}, "HolidayUpdateError"},
                      UpdateCase{"KeyRefused", "holidays-http-403.txt", 403, true, {}, "HolidayUpdateError"},
                      UpdateCase{"NeverAnswers", nullptr, 0, true, {}, "HolidayUpdateError"},
                      UpdateCase{"NoKeyConfigured", "holidays-japan-2025.json", 200, false, {}, "HolidayUpdateError"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HolidayUpdateTest, HolidayEntryOfTheOwnerAtMidnightSeenFromEveryCalendar)
{
    service.configure();
    service.server()->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});
    KVNUser* colleague = controller.addUserWithName("Ken");
    ASSERT_EQ(update(), 1);

    KVNEvent* newYear = controller.holidayEventAtYear(2025, 1, 1);
    ASSERT_TRUE(newYear);
    EXPECT_EQ(newYear->type(), 2);
    EXPECT_TRUE(newYear->isHoliday());
    EXPECT_EQ(newYear->user(), owner());
    EXPECT_EQ(newYear->note(), "元日");
    EXPECT_EQ(Date(newYear->startDateTime()), localDate(2025, 1, 1, 0, 0));
    EXPECT_TRUE(controller.isHolidayAtYear(2025, 1, 1));
    EXPECT_FALSE(controller.isHolidayAtYear(2025, 1, 2));
    EXPECT_TRUE(controller.allEventsWithUser(colleague).isEmpty()) << "holidays are nobody's shifts or notes";
    // Of 1 January, 13 January and 11 February, the last two lie on or after 2 January.
    EXPECT_EQ(controller.holidayEventsFromDay(localDate(2025, 1, 2)).size(), 2);
}

TEST_F(HolidayUpdateTest, SwitchedOffRemovesHolidaysWithoutRequestOrMessage)
{
    for (const char* region : {"none", ""}) {
        addHoliday(QDate(2025, 1, 1), "元日");
        setRegion(region);
        // The service is usable and has an answer ready, so only the region can be the reason that
        // no request is sent.
        service.configure();
        service.server()->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});

        // Success here means that nothing is announced, so this wait runs its full length; hence
        // the short limit.
        EXPECT_EQ(update(0.3), 0) << region;

        EXPECT_TRUE(controller.allHolidayEvents().isEmpty()) << region;
        EXPECT_TRUE(service.server()->requests().isEmpty()) << region;
        EXPECT_TRUE(messages.messages().empty()) << region;
    }
}

TEST_F(HolidayUpdateTest, UpdateIsDueUnlessAHolidayLiesSixtyDaysAhead)
{
    const Date newYear = localDate(2025, 1, 1);
    struct Row {
        const char* name;
        const char* region;
        // A positive value moves now further back and the holiday further ahead. Sixty days are
        // 5,184,000 seconds: with -1 the holiday is 5,183,999 seconds away and an update is due,
        // with 0 or 1 it is not.
        double secondsBeforeSixtyDays; // now = the holiday's start - 60 days - this
        bool expected;
    };
    for (const Row& row : {Row{"holiday exactly 60 days ahead", "japanese__ja", 0, false},
                           Row{"holiday 60 days and a second ahead", "japanese__ja", 1, false},
                           Row{"holiday a second short of 60 days", "japanese__ja", -1, true},
                           Row{"holidays switched off", "none", 0, false}}) {
        // The base SetUp runs again so that the holiday added for one row does not count in the
        // next. It bypasses this class's own SetUp, so the region has to be set after it.
        KorvaneStoreFixture::SetUp();
        setRegion(row.region);
        addHoliday(QDate(2025, 1, 1), "元日");
        ScopedNow now(newYear.addingTimeInterval(-60 * 86400.0 - row.secondsBeforeSixtyDays));
        EXPECT_EQ(controller.shouldUpdateHolidays(), row.expected) << row.name;
    }
    KorvaneStoreFixture::SetUp();
    setRegion("japanese__ja");
    EXPECT_TRUE(controller.shouldUpdateHolidays()) << "no holidays at all";
}
