/*
 * Checks the list of people: who can be moved or deleted, and what each action leaves in the
 * store. A test names the owner, adds people and then calls open(), so the screen finds them when
 * it is built. Results are read twice, from the cells with shownNames() and from the data
 * controller with storedOrder(), so that a change made only on screen or only in the store is
 * noticed.
 */
#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/settings/UserListViewController.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TableViewCell.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ScreenBySegueFixture.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The people screen in a window of its own, on the fixture's store, without animations.
class UserListTest : public ScreenBySegueFixture {
protected:
    void addPeople(const QStringList& names)
    {
        // The owner is already there at position 0, so the first name added gets row 1.
        for (const QString& name : names)
            controller.addUserWithName(name);
        controller.save();
    }
    void open()
    {
        auto made = std::make_unique<UserListViewController>();
        // Taken before the move empties made; valid until window is reset.
        screen = made.get();
        window = showWindow(std::make_unique<NavigationController>(std::move(made)));
        ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
    }
    TableViewCell* row(int index) { return screen->tableView()->cellForRowAtIndexPath({0, index}); }
    QStringList shownNames()
    {
        QStringList names;
        for (int index = 0; index < screen->tableView()->numberOfRowsInSection(0); ++index)
            names << row(index)->textLabel()->text();
        return names;
    }
    // The names in stored order, with their stored positions.
    QStringList storedOrder()
    {
        QStringList names;
        // Gives entries such as "Ann@1", so a comparison covers the order and the position
        // numbers, gaps included.
        for (KVNUser* user : KVNDataController::dataController()->allUsers())
            names << QStringLiteral("%1@%2").arg(user->name()).arg(user->position());
        return names;
    }

    UserListViewController* screen = nullptr;
};

TEST_F(UserListTest, TheOwnerAloneHasNoControlsAndTheOthersCanGoAndMove)
{
    owner()->setName(QStringLiteral("Me"));
    open();
    EXPECT_EQ(screen->title(), "People");
    EXPECT_EQ(shownNames(), QStringList{"Me"});
    EXPECT_EQ(row(0)->deleteControl(), nullptr);
    EXPECT_EQ(row(0)->reorderControl(), nullptr);
    // The first screen is closed before people are added, and the second open() builds its list
    // from the larger store.
    window.reset();

    addPeople({"Ann", "Bob"});
    open();
    EXPECT_EQ(shownNames(), (QStringList{"Me", "Ann", "Bob"}));
    EXPECT_EQ(row(0)->deleteControl(), nullptr);
    for (int index : {1, 2}) {
        EXPECT_NE(row(index)->deleteControl(), nullptr) << index;
        EXPECT_NE(row(index)->reorderControl(), nullptr) << index;
    }
}

TEST_F(UserListTest, MovingRowThreeToRowOneStoresTheNewOrder)
{
    owner()->setName(QStringLiteral("Me"));
    addPeople({"Ann", "Bob", "Cid"});
    open();
    // The handler is called directly, without a drag, so the table has to be reloaded before its
    // rows are read. Cid goes from 3 to 1, which pushes Ann from 1 to 2 and Bob from 2 to 3.
    screen->tableViewMoveRowAtIndexPath(*screen->tableView(), {0, 3}, {0, 1});
    screen->tableView()->reloadData();
    EXPECT_EQ(shownNames(), (QStringList{"Me", "Cid", "Ann", "Bob"}));
    EXPECT_EQ(storedOrder(), (QStringList{"Me@0", "Cid@1", "Ann@2", "Bob@3"}));
    EXPECT_EQ(Presenter::shared().topAlert(), nullptr);
}

TEST_F(UserListTest, AMoveOntoOrOffTheOwnersRowIsRefusedAndChangesNothing)
{
    owner()->setName(QStringLiteral("Me"));
    addPeople({"Ann", "Bob"});
    open();
    const QStringList before = storedOrder();
    // One move puts Bob in the owner's place, the other takes the owner out of it.
    const std::pair<int, int> moves[] = {{2, 0}, {0, 1}};
    for (const auto& [from, to] : moves) {
        screen->tableViewMoveRowAtIndexPath(*screen->tableView(), {0, from}, {0, to});
        // Lets work queued by the refused move finish before the alert is looked up.
        DispatchQueue::main().runUntilIdle();
        AlertController* alert = Presenter::shared().topAlert();
        ASSERT_NE(alert, nullptr) << from << "->" << to;
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(), "You can't move a person here: you always stay first.");
        // The alert is closed within its own round, so the next round cannot find this one and
        // take it for its own.
        alert->tapButtonWithTitle(QStringLiteral("OK"));
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(shownNames(), (QStringList{"Me", "Ann", "Bob"}));
        EXPECT_EQ(storedOrder(), before);
    }
}

TEST_F(UserListTest, ADeletedPersonLeavesWithTheirEntriesAndTheOthersKeepTheirPlaces)
{
    owner()->setName(QStringLiteral("Me"));
    addPeople({"Ann", "Bob"});
    // Index 0 is the owner, index 1 the first person added.
    KVNUser* ann = controller.allUsers().at(1);
    KVNShiftPattern* early = addPattern({.name = "Early"});
    addShift(early, QDate(2025, 5, 1), ann);
    addNote(QDate(2025, 5, 2), {.text = "Ann's note"}, ann);
    // Without a person the shift belongs to the owner. The store now holds three entries, two of
    // Ann's and this one, which shares its pattern and day with Ann's shift and must survive.
    addShift(early, QDate(2025, 5, 1));
    open();

    TableViewCell* annRow = row(1);
    // Deleting takes two taps: the first brings out the confirmation button, the second confirms.
    tap(annRow->deleteControl(), annRow->deleteControl()->rect().center());
    ASSERT_NE(annRow->deleteConfirmationButton(), nullptr);
    tap(annRow->deleteConfirmationButton(), annRow->deleteConfirmationButton()->rect().center());
    DispatchQueue::main().runUntilIdle();

    EXPECT_EQ(shownNames(), (QStringList{"Me", "Bob"}));
    // Ann held position 1; Bob keeps 2 and is not moved up.
    EXPECT_EQ(storedOrder(), (QStringList{"Me@0", "Bob@2"})) << "positions keep their gap until the next move";
    ManagedObjectContext* context = KVNCoreDataManager::sharedManager().managedObjectContext();
    // Counts the entries of everyone, so one that had merely lost its person would still be found.
    // The owner's count below then shows that the one left is the right one.
    EXPECT_EQ(context->countForFetchRequest(FetchRequest(KVNEvent::entityName())), 1)
        << "no entry of the deleted person is left";
    EXPECT_EQ(controller.allEventsWithUser(owner()).size(), 1);
}

} // namespace
