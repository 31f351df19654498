/*
 * Drives the value picker the way a user would: each test pushes it onto a navigation stack in a
 * shown window, and most then tap a row. The outcome is read from up to three places: the shared
 * settings in memory, a second settings object loaded from the saved file, and the indexes the
 * delegate received. A derived fixture adds a loopback HTTPS server, so that picking a holiday
 * region can also be checked by the requests made and the holiday events left in the store.
 */
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/editing/SelectValueViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/LoopbackHolidayService.h"
#include "tests/support/RecordedUserMessages.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : SelectValueViewControllerDelegate {
    void selectedAt(quint64 index) override { told.push_back(index); }
    // Keeps each call in order, so comparing with a one-element vector also proves the delegate
    // was told exactly once.
    std::vector<quint64> told;
};

// The settings as another reader of the saved file finds them.
std::unique_ptr<UserDefaultsRepository> savedSettings()
{
    // A fresh object rather than shared(), so a value changed in memory but never saved shows up
    // as a difference.
    auto stored = std::make_unique<UserDefaultsRepository>();
    stored->load();
    return stored;
}

class SelectValueTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        ViewAnimation::setAnimationsEnabled(false);
        // The window takes ownership, so the raw pointer is taken before the move. The plain root
        // controller stays at the bottom of the stack, which is why tapRow reads a stack size of 1
        // as "the picker has left".
        auto owned = std::make_unique<NavigationController>(std::make_unique<ViewController>());
        navigation = owned.get();
        window = showWindow(std::move(owned));
    }

    // Configures the picker fully before it is pushed, then waits for it to appear, so callers can
    // use its rows at once. The navigation controller owns the picker; the returned pointer must
    // not be used once it has been popped.
    SelectValueViewController* push(const QStringList& titles, quint64 selected, const QString& property)
    {
        auto picker = SelectValueViewController::viewController();
        SelectValueViewController* shown = picker.get();
        picker->setTitles(titles);
        picker->setSelectedIndex(selected);
        picker->setPropertyName(property);
        picker->setDelegate(&delegate);
        navigation->pushViewController(std::move(picker), false);
        EXPECT_TRUE(settle([&] { return shown->isAppeared(); }));
        return shown;
    }

    // Taps the row as the user does and waits until the picker has left.
    void tapRow(SelectValueViewController* picker, int row)
    {
        TableViewCell* cell = picker->tableView()->cellForRowAtIndexPath({0, row});
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_NE(cell, nullptr) << row;
        tap(cell, QPointF(100, 20));
        EXPECT_TRUE(settle([&] { return navigation->viewControllers().size() == 1; })) << "the picker stayed";
    }

    // Declared before the window and so destroyed after it: a picker still on the stack at
    // teardown never holds a pointer to a dead delegate.
    RecordingDelegate delegate;
    NavigationController* navigation = nullptr;
    std::unique_ptr<Window> window;
};

TEST_F(SelectValueTest, TheSceneIsInTheStoryboardAndShowsTheTitlesWithTheCurrentOneChecked)
{
    SelectValueViewController::registerScene();
    EXPECT_NE(dynamic_cast<SelectValueViewController*>(
                  Storyboard::storyboardWithName(QStringLiteral("Main"))
                      .instantiateViewControllerWithIdentifier(SelectValueViewController::kSceneIdentifier)
                      .get()),
              nullptr);

    SelectValueViewController* picker = push({"Sunday", "Monday", "Tuesday"}, 1, {});
    // Title and check mark are joined per row, so one comparison proves the texts, their order and
    // that Monday alone is checked.
    QStringList shown;
    for (int row = 0; row < 3; ++row) {
        TableViewCell* cell = picker->tableView()->cellForRowAtIndexPath({0, row});
        shown << cell->textLabel()->text()
                + (cell->accessoryType() == TableViewCell::AccessoryType::Checkmark ? " ✓" : "");
    }
    EXPECT_EQ(shown, (QStringList{"Sunday", "Monday ✓", "Tuesday"}));
}

// A long list opens with its checked row on screen, wherever it lies: the closing days'
// last and middle entries, the first row of a short list.
TEST_F(SelectValueTest, AListOpensScrolledToItsCheckedRow)
{
    QStringList days;
    for (int day = 0; day <= 31; ++day)
        days << QString::number(day);
    for (const quint64 selected : {quint64(31), quint64(18), quint64(0)}) {
        SelectValueViewController* picker = push(days, selected, {});
        const QWidget* viewport = picker->tableView()->scrollArea()->viewport();
        const TableViewCell* checked = picker->tableView()->cellForRowAtIndexPath({0, int(selected)});
        ASSERT_NE(checked, nullptr);
        // The cell's rectangle in viewport coordinates. The whole cell must fit inside, so a row
        // cut off at an edge fails.
        const QRect shown(checked->mapTo(viewport, QPoint(0, 0)), checked->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << selected;
        // Leaves without a pick and drains the main queue before the next round pushes another
        // picker.
        navigation->popViewControllerAnimated(false);
        DispatchQueue::main().runUntilIdle();
    }
}

// The setting named, the row tapped, and the values both settings must hold afterwards. For
// "cutOffDate" and row 15, weekStart stays 0 and cutOffDate becomes 15; the empty name leaves both
// at 0.
struct IndexSettingCase {
    const char* property;
    int row;
    quint64 weekStart;
    qint64 cutOffDate;
};

TEST_F(SelectValueTest, APickWritesTheNamedSettingSavesTellsAndLeaves)
{
    const IndexSettingCase cases[] = {
        {"weekStart", 3, 3, 0},
        {"cutOffDate", 15, 0, 15},
        {"", 2, 0, 0},
    };
    for (const auto& c : cases) {
        // Gives each case its own window and navigation stack, on top of the SetUp that gtest has
        // already run.
        SetUp();
        UserDefaultsRepository::shared().setWeekStart(0);
        UserDefaultsRepository::shared().setCutOffDate(0);
        UserDefaultsRepository::shared().save();
        // SetUp doesn't empty this list; without clearing, the second case would compare {3, 15}
        // with {15}.
        delegate.told.clear();
        QStringList titles;
        for (int i = 0; i < 20; ++i)
            titles << QString::number(i);
        SelectValueViewController* picker = push(titles, 0, QString::fromLatin1(c.property));
        tapRow(picker, c.row);
        EXPECT_EQ(delegate.told, std::vector<quint64>{quint64(c.row)}) << c.property;
        EXPECT_EQ(UserDefaultsRepository::shared().weekStart(), c.weekStart) << c.property;
        EXPECT_EQ(savedSettings()->weekStart(), c.weekStart) << c.property;
        EXPECT_EQ(savedSettings()->cutOffDate(), c.cutOffDate) << c.property;
    }
}

TEST_F(SelectValueTest, AnUnknownNameIsLoggedAndNothingIsSetByIt)
{
    // Even a name the settings object answers to is no setting of the picker's.
    for (const char* name : {"objectName", "theme", "countries"}) {
        // Every QObject has an objectName property, so a write by bare property name would succeed
        // and replace "kept".
        UserDefaultsRepository::shared().setObjectName(QStringLiteral("kept"));
        const QString before = storeDump();
        delegate.told.clear();
        LogCapture log;
        SelectValueViewController* picker = push({"a", "b", "c"}, 0, QString::fromLatin1(name));
        tapRow(picker, 2);
        EXPECT_TRUE(log.contains(QStringLiteral("no setting named \"%1\"").arg(name))) << name;
        EXPECT_EQ(UserDefaultsRepository::shared().objectName(), QStringLiteral("kept")) << name;
        EXPECT_FALSE(UserDefaultsRepository::shared().countries().isEmpty()) << name;
        // The unknown name stops only the write: the delegate still hears of row 2, and tapRow has
        // already seen the picker leave.
        EXPECT_EQ(delegate.told, std::vector<quint64>{2}) << name;
        EXPECT_EQ(storeDump(), before) << name;
    }
}

class SelectRegionTest : public SelectValueTest {
protected:
    void SetUp() override
    {
        SelectValueTest::SetUp();
        ASSERT_TRUE(service.isReady()) << "openssl could not make the test certificate";
        service.configure(true, 2);
        service.server()->setReply(LoopbackHttpsServer::Reply{200, fixture("holidays-japan-2025.json")});
    }

    // The region picker as the settings screen configures it, one row past the regions.
    SelectValueViewController* pushRegions()
    {
        // The extra title gets the index just after the last region name. The past-the-end test
        // taps row countries().size(), so it relies on both lists having the same length.
        UserDefaultsRepository& settings = UserDefaultsRepository::shared();
        return push(settings.countriesNameForHolidays() << QStringLiteral("past the end"),
                    quint64(settings.indexOfSelectedCountry()), QStringLiteral("countryOfHoliday"));
    }

    // Picks the row and waits for the calendar to hear of the new holidays.
    void pickRegionAndWait(int row)
    {
        int announced = 0;
        QObject observer;
        // Registered before the tap, so an announcement made during the tap is counted too.
        NotificationCenter::defaultCenter().addObserver(&observer, KVNNotificationUpdateCalendar,
                                                        [&](const Notification&) { ++announced; });
        tapRow(pushRegions(), row);
        // The result is not checked here; a missing announcement shows only through the caller's
        // expectations.
        settle([&] { return announced > 0; });
    }

    LoopbackHolidayService service;
    RecordedUserMessages messages;
};

TEST_F(SelectRegionTest, APickedRegionIsStoredAndItsHolidaysReplaceTheOldOnes)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    settings.setCountryOfHoliday(QStringLiteral("atlantis__xx"));
    addHoliday(QDate(2024, 12, 31), QStringLiteral("old"));
    SelectValueViewController* picker = pushRegions();
    EXPECT_EQ(picker->selectedIndex(), 0u) << "an unknown region checks the first row";
    navigation->popViewControllerAnimated(false);
    DispatchQueue::main().runUntilIdle();

    const int japan = int(settings.countries().indexOf(QStringLiteral("japanese__ja")));
    // Rejects -1, a region missing from the list, and also 0, the row the fallback above already
    // checks.
    ASSERT_GT(japan, 0);
    pickRegionAndWait(japan);
    EXPECT_EQ(savedSettings()->countryOfHoliday(), QStringLiteral("japanese__ja"));
    EXPECT_EQ(service.server()->requests().size(), 1);
    const QList<KVNEvent*> holidays = controller.allHolidayEvents();
    // Needed because the loop below would pass on an empty list.
    EXPECT_FALSE(holidays.isEmpty());
    for (KVNEvent* holiday : holidays)
        EXPECT_NE(holiday->note(), QStringLiteral("old"));
    // Holds one entry because the first picker was popped without a pick; it must be checked
    // before the second pick adds another.
    EXPECT_EQ(delegate.told, std::vector<quint64>{quint64(japan)});

    pickRegionAndWait(japan);
    EXPECT_EQ(service.server()->requests().size(), 2) << "the same region again refreshes again";
}

TEST_F(SelectRegionTest, APickPastTheRegionsStoresNoneAndTakesTheHolidaysAway)
{
    UserDefaultsRepository& settings = UserDefaultsRepository::shared();
    // Seeds a holiday, so the empty list at the end proves a removal.
    addHoliday(QDate(2025, 1, 1), QStringLiteral("New Year"));
    tapRow(pushRegions(), int(settings.countries().size()));
    // No download is expected here, so draining the main queue takes the place of waiting for a
    // calendar announcement.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(savedSettings()->countryOfHoliday(), QStringLiteral("none"));
    EXPECT_TRUE(controller.allHolidayEvents().isEmpty());
    EXPECT_TRUE(service.server()->requests().isEmpty());
}

} // namespace
