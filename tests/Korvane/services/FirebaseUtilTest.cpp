/*
 * Checks what FirebaseUtil leaves behind in Analytics: a user property worked out from the stored
 * sync calendar, and share events read back from the log. The sync setting lives in the shared
 * repository, so the fixture notes it before each test and TearDown writes it back.
 */
#include "Korvane/services/FirebaseUtil.h"

#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/services/Analytics.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The analytics log of a home of its own; the sync setting put back afterwards.
class FirebaseUtilTest : public ::testing::Test {
protected:
    void TearDown() override { settings.setCalSyncCalendarID(syncCalendarBefore); }

    TemporaryHome home;
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    // Members are initialised in the order they are declared, so this must stay below settings,
    // which it reads.
    const std::optional<QString> syncCalendarBefore = settings.calSyncCalendarID();
};

TEST_F(FirebaseUtilTest, TheCalendarSyncPropertyFollowsTheSyncSetting)
{
    // The second "on" follows an "off", so a property that could only be switched off would fail
    // here.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {"calendar-1", "on"},
        {std::nullopt, "off"},
        {"calendar-2", "on"},
    };
    for (const auto& [calendar, expected] : cases) {
        settings.setCalSyncCalendarID(calendar);
        FirebaseUtil::updateUserProperty();
        EXPECT_EQ(Analytics::userProperty("ios_cal_sync"), expected) << calendar.value_or("none").toStdString();
    }
}

TEST_F(FirebaseUtilTest, AShareIsLoggedAsTheShareEventWithItsItemId)
{
    FirebaseUtil::logEventShareWithItemID("shifts");
    FirebaseUtil::logEventShareWithItemID("app");
    const std::vector<Analytics::Event> expected{{"share", {{"item_id", "shifts"}}}, {"share", {{"item_id", "app"}}}};
    EXPECT_EQ(Analytics::loggedEvents(), expected);
}

} // namespace
