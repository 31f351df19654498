/*
 * Checks the holiday download by itself, without the store or the controller: the exact request
 * that is sent, and how answers, timeouts, refused certificates and missing settings come back as
 * items or as an error. The tests configure the service first, set a reply where one is needed and
 * then call fetch(), which turns the callback into a return value. That callback runs off the main
 * thread while the server needs the main queue to be pumped, so the two sides meet in shared state
 * guarded by an atomic flag. The last test reads the settings directly and makes no request.
 */
#include "Korvane/data/holidays/HolidayUtil.h"
#include "Korvane/data/holidays/HolidayServiceSettings.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackHolidayService.h"
#include "tests/support/TestCaseName.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {
// Both members can be empty at once: a valid answer without an item list gives neither items nor
// an error.
struct Outcome {
    std::optional<QList<QJsonObject>> items;
    std::optional<HolidayError> error;
    bool onMainThread = false;
};

// Runs one request and pumps the main queue (where the server lives) until its block ran.
std::optional<Outcome> fetch(const QString& identifier, double waitSeconds = 10)
{
    // Flag and result are shared with the block rather than captured by reference, because the
    // block may still run after fetch() has given up and its locals are gone.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto outcome = std::make_shared<Outcome>();
    HolidayUtil::getHolidayAtCountry(identifier, [done, outcome](const auto& items, const auto& error) {
        outcome->items = items;
        outcome->error = error;
        outcome->onMainThread = DispatchQueue::main().isCurrent();
        // The flag is set last. The waiting thread reads the outcome only after it sees true, so
        // it finds the three fields completely written.
        done->store(true);
    });
    // An empty return means that the block did not run in time, which is different from an outcome
    // that holds an error. Tests therefore assert the outcome before they look inside.
    if (!DispatchQueue::main().runUntil([&] { return done->load(); }, waitSeconds))
        return std::nullopt;
    return *outcome;
}
}

class HolidayUtilTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.isReady()) << "openssl could not make the test certificate"; }
    void configure(bool withKey = true, double timeoutSeconds = 1.5) { service.configure(withKey, timeoutSeconds); }

    static constexpr const char* kApiKey = LoopbackHolidayService::kApiKey;
    static constexpr const char* kReferer = LoopbackHolidayService::kReferer;
    LoopbackHolidayService service;
    // Members are initialised in the order of their declaration, so this line must stay below
    // service.
    LoopbackHttpsServer* server = service.server();
};

TEST_F(HolidayUtilTest, RequestCarriesPathQueryInOrderAndRefererOverTls)
{
    configure();
    server->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});

    const std::optional<Outcome> outcome = fetch("japanese__ja");

    ASSERT_TRUE(outcome);
    ASSERT_EQ(server->requests().size(), 1);
    const LoopbackHttpsServer::Request& request = server->requests().first();
    EXPECT_EQ(request.method, "GET");
    // The identifier is split at the double underscore and turned round: "japanese__ja" becomes
    // "ja.japanese", followed by the holiday suffix, in which %23 stands for # and %40 for @. The
    // query is compared as text, so a changed order of its parameters fails too.
    EXPECT_EQ(request.target,
              QByteArray("/calendar/v3/calendars/ja.japanese%23holiday%40group.example.test/events"
                         "?key=")
                  + kApiKey + "&orderBy=startTime&singleEvents=true");
    EXPECT_EQ(request.header("referer"), QByteArray(kReferer));
    EXPECT_FALSE(outcome->error);
    ASSERT_TRUE(outcome->items);
    ASSERT_EQ(outcome->items->size(), 3);
    EXPECT_EQ(outcome->items->first().value("summary").toString(), QString("元日"));
    EXPECT_FALSE(outcome->onMainThread) << "the block runs on the session's delegate queue";
}

// The part before the double underscore is "../../other?x=1". Its slashes, question mark and
// equals sign must arrive as %2F, %3F and %3D; unescaped they would change the path or start the
// query early. The first of the three dots after "ja" is the joining one, the other two come from
// the input.
TEST_F(HolidayUtilTest, RegionWordIsKeptInsideItsPathSegment)
{
    configure();
    server->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-without-items.json")});

    ASSERT_TRUE(fetch("../../other?x=1__ja"));

    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_TRUE(server->requests().first().target.startsWith(
        "/calendar/v3/calendars/ja...%2F..%2Fother%3Fx%3D1%23holiday%40group.example.test/events?key="));
}

// One reply and the result it must give. Empty expectations are checked as well: the row without
// items requires that items and error are both absent.
struct AnswerCase {
    const char* fixtureName;
    int status;
    std::optional<int> itemCount;                // none: no items
    std::optional<HolidayError::Kind> errorKind; // none: no error
};

class HolidayAnswerTest : public HolidayUtilTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HolidayAnswerTest, AnswerBecomesItemsOrError)
{
    const AnswerCase& row = GetParam();
    configure();
    server->setReply(LoopbackHttpsServer::Reply{row.status, fixture(row.fixtureName)});

    const std::optional<Outcome> outcome = fetch("japanese__ja");

    ASSERT_TRUE(outcome);
    // Presence is compared with a fatal check first, so the values below are read only when they
    // exist.
    ASSERT_EQ(outcome->items.has_value(), row.itemCount.has_value());
    if (row.itemCount) {
        EXPECT_EQ(outcome->items->size(), *row.itemCount);
    }
    ASSERT_EQ(outcome->error.has_value(), row.errorKind.has_value());
    if (row.errorKind) {
        EXPECT_EQ(outcome->error->kind, *row.errorKind);
    }
}

// The fixture names contain dashes and dots, which GoogleTest does not accept in test names, so
// they go through testCaseName.
INSTANTIATE_TEST_SUITE_P(
    Answers, HolidayAnswerTest,
    ::testing::Values(AnswerCase{"holidays-japan-2025.json", 200, 3, std::nullopt},
                      // Items are handed on as they are; the data controller judges their dates.
                      AnswerCase{"holidays-malformed-dates.json", 200, 11, std::nullopt},
                      AnswerCase{"holidays-without-items.json", 200, std::nullopt, std::nullopt},
                      AnswerCase{"holidays-not-json.txt", 200, std::nullopt, HolidayError::Kind::Parse},
                      // A JSON error body is still a failed download, not an empty year.
                      AnswerCase{"holidays-http-500.txt", 500, std::nullopt, HolidayError::Kind::Download},
                      AnswerCase{"holidays-http-403.txt", 403, std::nullopt, HolidayError::Kind::Download}),
    [](const auto& info) { return testCaseName(info.param.fixtureName); });

TEST_F(HolidayUtilTest, ServerThatNeverAnswersTimesOut)
{
    // The half second must stay well below the ten seconds of fetch(), or the wait would end
    // before the request does.
    configure(true, 0.5);
    server->setReply(std::nullopt);

    const std::optional<Outcome> outcome = fetch("japanese__ja");

    ASSERT_TRUE(outcome) << "the request must end by itself";
    // The request did arrive, so the error comes from the missing answer and not from a failed
    // connection.
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_FALSE(outcome->items);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->kind, HolidayError::Kind::Download);
}

TEST_F(HolidayUtilTest, UntrustedCertificateIsAFailedDownload)
{
    // Without the test CA the self-signed server must be refused, not believed.
    service.configure(true, 1.5, false);
    // A good answer is ready, so the certificate is the only thing that can make this download
    // fail.
    server->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});

    const std::optional<Outcome> outcome = fetch("japanese__ja");

    ASSERT_TRUE(outcome);
    EXPECT_TRUE(server->requests().isEmpty()) << "no request may pass an unverified connection";
    EXPECT_FALSE(outcome->items);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->kind, HolidayError::Kind::Download);
}

TEST_F(HolidayUtilTest, MissingKeyOrUnformableNameFailsWithoutRequest)
{
    struct Row {
        bool withKey;
        const char* identifier;
    };
    // The rows are a missing key, an identifier without the double underscore, and one with
    // nothing before it. All three must still call the block with an error, or a caller would wait
    // for an answer that never comes.
    for (const Row& row : {Row{false, "japanese__ja"}, Row{true, "japanese"}, Row{true, "__ja"}}) {
        configure(row.withKey);
        const std::optional<Outcome> outcome = fetch(row.identifier);
        ASSERT_TRUE(outcome) << row.identifier;
        EXPECT_FALSE(outcome->items) << row.identifier;
        ASSERT_TRUE(outcome->error) << row.identifier;
        EXPECT_EQ(outcome->error->kind, HolidayError::Kind::Download) << row.identifier;
    }
    EXPECT_TRUE(server->requests().isEmpty());
}

// The key travels in the query of the address, so an error text that quoted the address would give
// it away. The two replies lead to different errors: 404 is a failed download, and 200 with HTML
// is a failed parse.
TEST_F(HolidayUtilTest, KeyAppearsInNoErrorTextOrLogLine)
{
    configure();
    LogCapture log;
    for (const auto& reply : {std::optional<LoopbackHttpsServer::Reply>{{404, "not found"}},
                              std::optional<LoopbackHttpsServer::Reply>{{200, "<html>"}}}) {
        server->setReply(reply);
        const std::optional<Outcome> outcome = fetch("japanese__ja");
        ASSERT_TRUE(outcome);
        ASSERT_TRUE(outcome->error);
        EXPECT_FALSE(outcome->error->localizedDescription.contains(kApiKey));
    }
    // The capture was opened before the loop, so this covers the log lines of both requests.
    EXPECT_FALSE(log.lines().join('\n').contains(kApiKey));
}

// The settings file holds the key: one that other users can read is still used (the
// user's own file is never changed behind their back), with a warning that names the
// file and not the key.
TEST_F(HolidayUtilTest, ASettingsFileOthersCanReadIsUsedWithAWarning)
{
    configure();
    const QString path = HolidayServiceSettings::configurationFilePath();
    struct Row {
        QFileDevice::Permissions permissions;
        bool warned;
    };
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Read permission for the group alone is enough for the warning; only the file limited to its
    // owner passes without one.
    for (const Row& row : {Row{owner | QFileDevice::ReadGroup | QFileDevice::ReadOther, true},
                           Row{owner | QFileDevice::ReadGroup, true}, Row{owner, false}}) {
        ASSERT_TRUE(QFile::setPermissions(path, row.permissions));
        // A new capture for each row keeps the warning of an earlier row from satisfying or
        // spoiling this one.
        LogCapture log;
        const HolidayServiceSettings settings = HolidayServiceSettings::current();
        EXPECT_EQ(settings.apiKey, kApiKey);
        EXPECT_TRUE(settings.isUsable());
        EXPECT_EQ(log.contains("warning: " + path + " can be read by other users"), row.warned) << int(row.permissions);
        EXPECT_FALSE(log.lines().join('\n').contains(kApiKey));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // Only the group and other bits are compared, because Qt also reports the current user's
        // own permissions, which the rows do not list.
        EXPECT_EQ(QFile::permissions(path) & others, row.permissions & others) << "left as the user set it";
    }
}
