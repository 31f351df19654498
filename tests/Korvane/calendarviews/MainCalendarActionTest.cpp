// The main screen's action menu: its entries in order, Cancel, and the holiday refresh.
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/Korvane/calendarviews/MainCalendarScreen.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackHolidayService.h"
#include "tests/support/RecordedUserMessages.h"

namespace {

class MainCalendarActionTest : public MainCalendarScreen {
protected:
    QStringList menuTitles()
    {
        screen->actionButtonTapped();
        DispatchQueue::main().runUntilIdle();
        AlertController* sheet = Presenter::shared().topAlert();
        if (!sheet)
            return {};
        QStringList titles{sheet->title()};
        for (const AlertController::Action& action : sheet->actions())
            titles << action.title;
        return titles;
    }
};

TEST_F(MainCalendarActionTest, TheMenuOffersItsActionsInOrderAndCancelChangesNothing)
{
    open();
    tapDay(20);
    const QString before = storeDump();
    EXPECT_EQ(menuTitles(), QStringList({"Select an action", "Go to date", "Update public holidays", "Cancel"}));
    ASSERT_EQ(Presenter::shared().topAlert()->preferredStyle(), AlertController::Style::ActionSheet);
    ASSERT_TRUE(Presenter::shared().topAlert()->tapButtonWithTitle("Cancel"));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(Presenter::shared().topAlert(), nullptr);
    EXPECT_EQ(shownMonth(), "2025-5");
    EXPECT_EQ(selection(), "2025-5-20");
    EXPECT_EQ(shownDay(), "2025-5-20");
    EXPECT_EQ(storeDump(), before);
}

TEST_F(MainCalendarActionTest, TheMenuIsInJapaneseOnAJapaneseDevice)
{
    setLocale(QStringLiteral("ja_JP"));
    open();
    EXPECT_EQ(menuTitles(), QStringList({"操作を選択", "日付を指定して移動", "祝日を更新", "キャンセル"}));
}

class MainCalendarHolidayTest : public MainCalendarActionTest {
protected:
    void SetUp() override
    {
        MainCalendarActionTest::SetUp();
        ASSERT_TRUE(service.isReady()) << "openssl could not make the test certificate";
        service.configure(true, 2);
        UserDefaultsRepository::shared().setCountryOfHoliday(QStringLiteral("japanese__ja"));
        addHoliday(QDate(2025, 5, 14), QStringLiteral("Old holiday"));
    }

    // Picks the refresh and waits until the calendar hears that it ended.
    void updateHolidaysAndWait()
    {
        int announced = 0;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                        [&](const Notification&) { ++announced; });
        pickAction("Update public holidays");
        DispatchQueue::main().runUntil([&] { return announced > 0; }, 10);
        DispatchQueue::main().runUntilIdle();
    }

    LoopbackHolidayService service;
    RecordedUserMessages messages;
};

TEST_F(MainCalendarHolidayTest, ARefreshReplacesTheHolidaysAndTheDetailFollows)
{
    service.server()->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});
    open();
    ASSERT_TRUE(title().endsWith(" Old holiday")) << title().toStdString();
    updateHolidaysAndWait();
    EXPECT_EQ(service.server()->requests().size(), 1);
    EXPECT_FALSE(controller.allHolidayEvents().isEmpty());
    EXPECT_EQ(title(), "5/14 (Wed)") << "the old holiday went and today is none";
    EXPECT_EQ(
        messages.messages(),
        (std::vector<RecordedUserMessages::Message>{{RecordedUserMessages::Message::Kind::Notice,
                                                     Bundle::mainBundle().localizedString("HolidayUpdateSuccess")}}));
}

// The refresh deletes the holidays before it downloads, as the store's update does: after
// a failed download the region has none until the next success, and the user is told.
TEST_F(MainCalendarHolidayTest, AFailedRefreshLeavesNoHolidaysAndSaysItFailed)
{
    service.server()->setReply(LoopbackHttpsServer::Reply{500, QByteArray("unavailable")});
    open();
    updateHolidaysAndWait();
    EXPECT_TRUE(controller.allHolidayEvents().isEmpty());
    EXPECT_EQ(title(), "5/14 (Wed)");
    EXPECT_EQ(
        messages.messages(),
        (std::vector<RecordedUserMessages::Message>{{RecordedUserMessages::Message::Kind::Notice,
                                                     Bundle::mainBundle().localizedString("HolidayUpdateError")}}));
}

} // namespace
